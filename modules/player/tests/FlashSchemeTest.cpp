// The Flash window's scheme serves its page, its script, the player's files
// by plain name and a movie by its token, and refuses everything else.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FlashScheme.h"

namespace {

// Returns void because ASSERT_TRUE leaves the function with a bare return; a failure here marks
// the test failed but does not stop the caller. One byte is enough, as the tests compare names and
// types, not contents.
void Write(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

// Builds two folders, the player's own and one outside it, registers a movie and then resolves a
// table of addresses against the expected answers. Kind, path and type are all compared, so a
// refusal that still carried a path would fail.
TEST(FlashScheme, ServesOnlyItsPagePlayerFilesAndMoviesByToken)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString secret = outside.filePath(QStringLiteral("secret.swf"));
    Write(secret);
    QTemporaryDir player;
    ASSERT_TRUE(player.isValid());
    const QString dir = player.path();
    Write(dir + QStringLiteral("/ruffle.js"));
    Write(dir + QStringLiteral("/core.ruffle.wasm"));
    // This name and the next two, a file in a subfolder and a link to the file outside, exist on
    // disk, so a refusal cannot come from the file being absent.
    Write(dir + QStringLiteral("/.hidden.js"));
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("sub")));
    Write(dir + QStringLiteral("/sub/inner.js"));
    ASSERT_TRUE(QFile::link(secret, dir + QStringLiteral("/link.js")));

    FlashScheme scheme(dir);
    // This file is never written: the token has to lead to the registered path without the file
    // being there. The space in the name gives the %20 case of the table.
    const QString movie = outside.filePath(QStringLiteral("lesson movie.swf"));
    const QString page = scheme.AddMovie(movie);
    // The token travels as the page address's fragment, the text after '#', and is put behind
    // movie/ to ask for the file.
    const QString token = QUrl(page).fragment();
    // Stops the test here, since an empty token would turn the movie's address into the bare
    // movie/ that the table expects refused.
    ASSERT_GE(token.size(), 16);
    EXPECT_TRUE(page.startsWith(QStringLiteral("tavflash://player/index.html#")));

    using A = FlashScheme::Answer;
    // The way up is tried plain and with encoded dots and slashes, because %2E%2E%2F becomes ../
    // only once it is decoded. Where path and type are given as {}, the answer has to leave them
    // empty.
    const struct {
        QString url;
        QByteArray method;
        A::Kind kind;
        QString path;
        QByteArray type;
    } cases[] = {
        {page, "GET", A::Page, {}, {}},
        {QStringLiteral("tavflash://player/tav-flash.js"), "GET", A::Script, {}, {}},
        {QStringLiteral("tavflash://player/ruffle.js"), "GET", A::File, dir + "/ruffle.js", "text/javascript"},
        {QStringLiteral("tavflash://player/core.ruffle.wasm"), "GET", A::File, dir + "/core.ruffle.wasm",
         "application/wasm"},
        {"tavflash://player/movie/" + token, "GET", A::File, movie, "application/x-shockwave-flash"},
        // Refused: another token, no token, the movie by its name or path.
        {QStringLiteral("tavflash://player/movie/0123456789abcdef"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/movie/"), "GET", A::Refused, {}, {}},
        {"tavflash://player/movie/" + movie, "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/lesson%20movie.swf"), "GET", A::Refused, {}, {}},
        // Refused: a way out of the folder, hidden, nested, linked or missing files.
        {QStringLiteral("tavflash://player/../secret.swf"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/%2E%2E%2Fsecret.swf"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/..%2Fsecret.swf"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/.hidden.js"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/sub/inner.js"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/sub"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/link.js"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/missing.js"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/"), "GET", A::Refused, {}, {}},
        {"tavflash://player/" + secret, "GET", A::Refused, {}, {}},
        // Refused: another host, another scheme, another method.
        {QStringLiteral("tavflash://other/ruffle.js"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash:///ruffle.js"), "GET", A::Refused, {}, {}},
        {QStringLiteral("file://player/ruffle.js"), "GET", A::Refused, {}, {}},
        {QStringLiteral("tavflash://player/ruffle.js"), "POST", A::Refused, {}, {}},
        {page, "PUT", A::Refused, {}, {}},
    };
    for (const auto& c : cases) {
        // Names the method and address in a failure message; as the checks below are EXPECTs, one
        // bad row does not hide the rows after it.
        SCOPED_TRACE(c.method.toStdString() + " " + c.url.toStdString());
        const A a = scheme.Resolve(QUrl(c.url), c.method);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.path, c.path);
        EXPECT_EQ(a.type, c.type);
    }

    // A removed movie's token is refused.
    scheme.RemoveMovie(page);
    // RemoveMovie takes the page address that AddMovie returned, not the token or the movie's
    // path.
    EXPECT_EQ(scheme.Resolve(QUrl("tavflash://player/movie/" + token), "GET").kind, A::Refused);
    // Every movie gets a token of its own.
    EXPECT_NE(QUrl(scheme.AddMovie(movie)).fragment(), token);
}

// The page allows scripts, connections and pictures from the scheme alone:
// no inline script, no other origin, no plug-in, form or frame.
TEST(FlashScheme, PagePolicyAllowsOnlyTheScheme)
{
    const QString html = FlashScheme::PageHtml();
    // Takes the policy out of the page's meta tag. The pattern wants http-equiv directly before
    // content, so a change in the tag's layout fails at the ASSERT and not in the checks of the
    // policy.
    const QRegularExpressionMatch meta =
        QRegularExpression(QStringLiteral("http-equiv=\"Content-Security-Policy\" content=\"([^\"]*)\"")).match(html);
    ASSERT_TRUE(meta.hasMatch());
    const QString policy = meta.captured(1);
    QMap<QString, QStringList> directives;
    for (const QString& d : policy.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QStringList words = d.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_FALSE(words.isEmpty());
        // The first word is the directive and the rest are its sources: "connect-src tavflash:"
        // gives connect-src with one source. insert takes its value by reference, so words has
        // lost its first element before it is stored, whichever argument is evaluated first.
        directives.insert(words.takeFirst(), words);
    }
    // Directives that fall back to default-src and are not listed in the policy get 'none' from
    // here.
    EXPECT_EQ(directives.value(QStringLiteral("default-src")), QStringList{QStringLiteral("'none'")});
    EXPECT_EQ(directives.value(QStringLiteral("script-src")),
              (QStringList{QStringLiteral("tavflash:"), QStringLiteral("'wasm-unsafe-eval'")}));
    EXPECT_EQ(directives.value(QStringLiteral("connect-src")), QStringList{QStringLiteral("tavflash:")});
    // Goes through every source of every directive, including those not compared by name above. A
    // web address or a * fails, and 'unsafe-inline' passes for style-src alone.
    for (auto it = directives.cbegin(); it != directives.cend(); ++it)
        for (const QString& source : it.value()) {
            SCOPED_TRACE(it.key().toStdString() + " " + source.toStdString());
            EXPECT_TRUE(source == QLatin1String("tavflash:") || source == QLatin1String("'none'") ||
                        source == QLatin1String("data:") || source == QLatin1String("blob:") ||
                        source == QLatin1String("'wasm-unsafe-eval'") ||
                        (it.key() == QLatin1String("style-src") && source == QLatin1String("'unsafe-inline'")));
        }
    for (const char* absent : {"object-src", "frame-src", "child-src", "form-action", "worker-src"})
        EXPECT_FALSE(directives.contains(QString::fromLatin1(absent))) << absent << " falls back to 'none'";
    // Every script of the page comes from the scheme.
    EXPECT_EQ(html.count(QStringLiteral("<script")), html.count(QStringLiteral("<script src=\"tavflash://player/")));
}
