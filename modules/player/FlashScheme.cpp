/*
 * Answers the web engine's requests for tavflash: addresses. AddMovie files a path under a random
 * token and puts the token in the page address; the page script reads it there and asks for
 * /movie/ plus the token. requestStarted lets Resolve decide what a request may have, then sends
 * generated text, a file or a refusal. RemoveMovie drops the token, after which the same movie
 * address is refused.
 */
#include "FlashScheme.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "PlayerLog.h"

namespace {

const QString kHost = QStringLiteral("player");

// Browsers compile WebAssembly while it streams in only when it is typed application/wasm.
// Suffixes are matched by case, so "A.JS" gets the general type.
QByteArray TypeOf(const QString& name)
{
    if (name.endsWith(QLatin1String(".js")))
        return "text/javascript";
    if (name.endsWith(QLatin1String(".wasm")))
        return "application/wasm";
    if (name.endsWith(QLatin1String(".map")))
        return "application/json";
    return "application/octet-stream";
}

void ReplyText(QWebEngineUrlRequestJob* job, const QByteArray& type, const QString& text)
{
    // The job reads the device after this function has returned, so the buffer belongs to the job
    // and is freed with it.
    auto* buffer = new QBuffer(job);
    buffer->setData(text.toUtf8());
    buffer->open(QIODevice::ReadOnly);
    job->reply(type, buffer);
}

void ReplyFile(QWebEngineUrlRequestJob* job, const QByteArray& type, const QString& path)
{
    auto* file = new QFile(path, job);
    // A movie can vanish between AddMovie and the request; that ends as not found with a log line.
    if (!file->open(QIODevice::ReadOnly)) {
        player_log::Line("cannot read " + path.toStdString());
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(type, file);
}

} // namespace

void FlashScheme::Register()
{
    // The static initialiser runs once per process, so repeated calls do not register the scheme
    // again.
    static const bool done = [] {
        QWebEngineUrlScheme scheme(kScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    (void)done;
}

FlashScheme::FlashScheme(QString playerDir, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), dir_(std::move(playerDir))
{
}

QString FlashScheme::AddMovie(const QString& path)
{
    // Two 64-bit numbers in hex, not padded, so the length varies up to 32 digits. Adding the same
    // path twice gives two tokens.
    const QString token = QString::number(QRandomGenerator::system()->generate64(), 16) +
                          QString::number(QRandomGenerator::system()->generate64(), 16);
    movies_.insert(token, path);
    // The token travels in the fragment, which the script reads from location.hash. Resolve looks
    // only at the path, so the page is the same for each movie.
    return QStringLiteral("%1://%2/index.html#%3").arg(QLatin1String(kScheme), kHost, token);
}

void FlashScheme::RemoveMovie(const QString& pageUrl)
{
    // Expects the whole address AddMovie returned, not the bare token.
    movies_.remove(QUrl(pageUrl).fragment());
}

FlashScheme::Answer FlashScheme::Resolve(const QUrl& url, const QByteArray& method) const
{
    // Starts as Refused, so each early return below that sets nothing is a refusal.
    Answer a;
    if (url.scheme() != QLatin1String(kScheme) || url.host() != kHost || method != "GET")
        return a;
    const QString path = url.path();
    if (path == QLatin1String("/index.html")) {
        a.kind = Answer::Page;
        return a;
    }
    if (path == QLatin1String("/tav-flash.js")) {
        a.kind = Answer::Script;
        return a;
    }
    static const QString moviePrefix = QStringLiteral("/movie/");
    if (path.startsWith(moviePrefix)) {
        // All text after the prefix must equal a known token. The request never names a path on
        // disk; that comes from the table.
        const auto it = movies_.constFind(path.mid(moviePrefix.size()));
        if (it != movies_.constEnd())
            a = Answer{Answer::File, *it, "application/x-shockwave-flash"};
        return a;
    }
    // The player's own files: a plain name of a regular file of its folder.
    static const QRegularExpression plain(QStringLiteral("^/([A-Za-z0-9_-][A-Za-z0-9._-]*)$"));
    // "/ruffle.js" yields ruffle.js. "/a/b.js" fails because a slash is not in the set, and "/.."
    // because a dot may not come first, so the name cannot leave the folder.
    const QRegularExpressionMatch m = plain.match(path);
    if (!m.hasMatch())
        return a;
    const QFileInfo file(dir_ + QLatin1Char('/') + m.captured(1));
    // A symbolic link is refused, as its target may lie outside the folder.
    if (file.isFile() && !file.isSymLink())
        a = Answer{Answer::File, file.filePath(), TypeOf(file.fileName())};
    return a;
}

void FlashScheme::requestStarted(QWebEngineUrlRequestJob* job)
{
    const Answer a = Resolve(job->requestUrl(), job->requestMethod());
    switch (a.kind) {
    case Answer::Page:
        ReplyText(job, "text/html", PageHtml());
        return;
    case Answer::Script:
        ReplyText(job, "text/javascript", PageScript());
        return;
    case Answer::File:
        ReplyFile(job, a.type, a.path);
        return;
    case Answer::Refused:
        break;
    }
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

QString FlashScheme::PageHtml()
{
    // The policy allows no inline script, so the page's own code is served as tav-flash.js. That
    // file loads before ruffle.js, so the configuration and the fetch replacement are in place
    // when the player starts. 'wasm-unsafe-eval' lets the player compile its WebAssembly, and
    // 'unsafe-inline' admits the style block.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                          "script-src tavflash: 'wasm-unsafe-eval'; connect-src tavflash:; style-src 'unsafe-inline'; "
                          "img-src tavflash: data: blob:; media-src tavflash: data: blob:; font-src tavflash: data:\">"
                          "<style>html,body{margin:0;width:100%;height:100%;background:#000;overflow:hidden}"
                          "#movie,ruffle-player{display:block;width:100%;height:100%}</style>"
                          "<script src=\"tavflash://player/tav-flash.js\"></script>"
                          "<script src=\"tavflash://player/ruffle.js\"></script>"
                          "</head><body><div id=\"movie\"></div></body></html>");
}

QString FlashScheme::PageScript()
{
    // start waits for DOMContentLoaded, when both head scripts have run and the movie element
    // exists. api() returns the element's ruffle() object where there is one, else the element
    // itself, and play and stop likewise fall back from resume and suspend to play and pause. A
    // request status of 0 becomes 200, because Response throws on a status below 200. stopPlay
    // clears the element, after which play, stop and isPlaying find no player and do nothing.
    return QStringLiteral(R"JS("use strict";
// The web engine gives this scheme no fetch(); the player fetches its own
// files and the movie, so fetch() is served by XMLHttpRequest, on this
// scheme only.
window.fetch = function (input) {
  const href = new URL(typeof input === "string" ? input : (input.url || String(input)), document.baseURI);
  if (href.protocol !== "tavflash:")
    return Promise.reject(new TypeError("not served: " + href.href));
  return new Promise(function (resolve, reject) {
    const xhr = new XMLHttpRequest();
    xhr.open("GET", href.href);
    xhr.responseType = "arraybuffer";
    xhr.onload = function () {
      const type = xhr.getResponseHeader("Content-Type") || "application/octet-stream";
      resolve(new Response(xhr.response, {status: xhr.status || 200, headers: {"Content-Type": type}}));
    };
    xhr.onerror = function () { reject(new TypeError("failed: " + href.href)); };
    xhr.send();
  });
};
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "tavflash://player/", polyfills: false, autoplay: "on", unmuteOverlay: "hidden",
  splashScreen: false, contextMenu: "off", allowNetworking: "none", openUrlMode: "deny",
  allowScriptAccess: false, showSwfDownload: false, warnOnUnsupportedContent: false, letterbox: "on"
};
window.tavFlash = {
  element: null,
  api: function () { return this.element ? (this.element.ruffle ? this.element.ruffle() : this.element) : null; },
  start: function () {
    const token = location.hash.substring(1);
    this.element = window.RufflePlayer.newest().createPlayer();
    document.getElementById("movie").appendChild(this.element);
    this.api().load({url: "tavflash://player/movie/" + token});
  },
  isPlaying: function () { const a = this.api(); return !!(a && a.isPlaying); },
  play: function () { const a = this.api(); if (a) (a.resume ? a.resume() : a.play()); },
  stop: function () { const a = this.api(); if (a) (a.suspend ? a.suspend() : a.pause()); },
  toggle: function () { if (this.isPlaying()) this.stop(); else this.play(); return this.isPlaying(); },
  stopPlay: function () { this.stop(); if (this.element) this.element.remove(); this.element = null; }
};
document.addEventListener("DOMContentLoaded", function () { window.tavFlash.start(); });
)JS");
}
