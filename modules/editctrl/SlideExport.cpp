/*
 * Turns a presentation into a PDF with one external program and renders its first pages to PNG
 * with another. Export checks the input and finds both programs before it creates a folder, then
 * runs one step after the other, each depending on the file the previous one left. The program
 * paths and the time limit are static and so shared by all exporters, while the temporary folders
 * belong to one exporter.
 */
#include "SlideExport.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "PathUtil.h"

namespace {
QString& Converter()
{
    static QString c;
    return c;
}
QString& Rasteriser()
{
    static QString r;
    return r;
}

// A path that was set but is not executable gives an empty result; the PATH is not tried instead,
// so Export answers kNoConverter.
QString Tool(const QString& set, const char* name)
{
    if (set.isEmpty())
        return QStandardPaths::findExecutable(QString::fromLatin1(name));
    return QFileInfo(set).isExecutable() ? set : QString();
}

// Runs program with args; true when it ended in time with status 0.
bool Run(const QString& program, const QStringList& args, int ms)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // With the null device as input, a program that asks a question reads end of file instead of
    // waiting for an answer.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    // The limit counts for the start and for the run separately, so a call can last up to twice
    // ms, plus the five seconds after a kill.
    if (!p.waitForStarted(ms))
        return false;
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

int SlideExport::timeLimitMs = 180000;

SlideExport::SlideExport() = default;

// Defined here, where QTemporaryDir is a complete type. Destroying the folders deletes their
// contents, so paths handed out by Export end with the exporter.
SlideExport::~SlideExport() = default;

void SlideExport::SetTools(const QString& converter, const QString& rasteriser)
{
    Converter() = converter;
    Rasteriser() = rasteriser;
}

// Either pointer may be null. On any result but kDone neither string has been changed.
SlideExport::Result SlideExport::Export(const QString& presentation, QString* head, QString* tail)
{
    const QFileInfo source(presentation);
    if (presentation.isEmpty() || !source.isFile())
        return kMissing;
    const QString converter = Tool(Converter(), "soffice");
    const QString rasteriser = Tool(Rasteriser(), "pdftoppm");
    if (converter.isEmpty() || rasteriser.isEmpty())
        return kNoConverter;

    auto folder = std::make_unique<QTemporaryDir>(GetTempDir() + QStringLiteral("slides-XXXXXX"));
    if (!folder->isValid())
        return kFailed;
    const QString dir = folder->path();
    // Kept in the member before any program runs: the pictures have to outlive this call. The
    // folder of a failed export stays until the exporter goes as well.
    folders_.push_back(std::move(folder));
    // Absolute paths throughout: no name can pass for an option.
    const QStringList convert{QStringLiteral("--headless"),
                              QStringLiteral("--invisible"),
                              QStringLiteral("--norestore"),
                              QStringLiteral("--nolockcheck"),
                              QStringLiteral("-env:UserInstallation=") +
                                  QUrl::fromLocalFile(dir + QStringLiteral("/profile")).toString(QUrl::FullyEncoded),
                              QStringLiteral("--convert-to"),
                              QStringLiteral("pdf"),
                              QStringLiteral("--outdir"),
                              dir,
                              source.absoluteFilePath()};
    // The converter names its output after the source without the last extension: "a.b.pptx" gives
    // "a.b.pdf". The file is checked too, since a status of 0 alone does not prove that it was
    // written.
    const QString pdf = dir + QLatin1Char('/') + source.completeBaseName() + QStringLiteral(".pdf");
    if (!Run(converter, convert, timeLimitMs) || !QFileInfo(pdf).isFile())
        return kFailed;
    // Equal first and last pages select one page, and -singlefile keeps the page number out of the
    // name, so the result is exactly stem.png.
    auto render = [&](int page, const QString& stem) {
        const QString n = QString::number(page);
        const QStringList args{QStringLiteral("-png"),
                               QStringLiteral("-scale-to"),
                               QStringLiteral("1280"),
                               QStringLiteral("-f"),
                               n,
                               QStringLiteral("-l"),
                               n,
                               QStringLiteral("-singlefile"),
                               pdf,
                               dir + QLatin1Char('/') + stem};
        const QString png = dir + QLatin1Char('/') + stem + QStringLiteral(".png");
        return Run(rasteriser, args, timeLimitMs) && QFileInfo(png).isFile() ? png : QString();
    };
    const QString first = render(1, QStringLiteral("slide1"));
    if (first.isEmpty())
        return kNoPage;
    if (head)
        *head = first;
    // A failed second page is no error: tail becomes empty and the result is still kDone.
    if (tail)
        *tail = render(2, QStringLiteral("slide2"));
    return kDone;
}
