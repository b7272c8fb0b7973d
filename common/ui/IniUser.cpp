#include "IniUser.h"

#include <atomic>

#include "LogWriter.h"
#include "secret/SecretStore.h"

namespace {
const char kTokenSecret[] = "accesstoken";

// Without a Secret Service the token lives in memory until the program ends.
void KeepToken(const QString& token)
{
    static std::atomic<bool> told{false};
    if (!plat::StoreSecret(kTokenSecret, token.toStdString()) && !told.exchange(true))
        WriteLog("no Secret Service: the login is kept for this session only and will not be remembered");
}
} // namespace

IniUser::IniUser()
    : section_(QStringLiteral("user")), userid_(QStringLiteral("userid")), usertitle_(QStringLiteral("usertitle")),
      username_(QStringLiteral("username")), usertype_(QStringLiteral("usertype")), schid_(QStringLiteral("schid")),
      useravatar_(QStringLiteral("useravatar")), useravatarbig_(QStringLiteral("useravatarbig")),
      accesstoken_(QStringLiteral("accesstoken"))
{
}

void IniUser::Clear()
{
    for (const QString* key : {&userid_, &usertitle_, &username_, &usertype_, &schid_, &useravatar_, &useravatarbig_})
        WriteString(*key, QString());
    SetAccessToken(QString());
}

QString IniUser::SwapPairs(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i + 1 < out.size(); i += 2)
        std::swap(out[i], out[i + 1]);
    return out;
}

void IniUser::SetAccessToken(QString token)
{
    if (token.isEmpty()) {
        plat::ClearSecret(kTokenSecret);
        WriteString(accesstoken_, QString());
    } else {
        KeepToken(token);
    }
}

QString IniUser::GetAccessToken()
{
    if (auto stored = plat::LookupSecret(kTokenSecret))
        return QString::fromStdString(*stored);
    const QString old = GetFullString(accesstoken_);
    if (old.isEmpty())
        return QString();
    // Moved once: where no Secret Service runs the token is erased from the
    // file and kept in memory, and the teacher logs in again next time.
    const QString token = SwapPairs(old);
    KeepToken(token);
    WriteString(accesstoken_, QString());
    return token;
}
