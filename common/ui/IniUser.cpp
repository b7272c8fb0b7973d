#include "IniUser.h"

#include "secret/SecretStore.h"

namespace {
const char kTokenSecret[] = "accesstoken";
}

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
        plat::StoreSecret(kTokenSecret, token.toStdString());
    }
}

QString IniUser::GetAccessToken()
{
    if (auto stored = plat::LookupSecret(kTokenSecret))
        return QString::fromStdString(*stored);
    const QString old = GetFullString(accesstoken_);
    if (old.isEmpty())
        return QString();
    // Moved once: where no Secret Service runs the token is only erased from
    // the file, and the teacher logs in again next time.
    const QString token = SwapPairs(old);
    plat::StoreSecret(kTokenSecret, token.toStdString());
    WriteString(accesstoken_, QString());
    return token;
}
