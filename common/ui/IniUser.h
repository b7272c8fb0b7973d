#pragma once
#include "IniBase.h"

// Section "user": the teacher's login. The access token is kept in the
// user's Secret Service, never in set.ini; a token of the older stored form
// found under "accesstoken" is moved there on first read.
class IniUser : public IniBase {
public:
    IniUser();

    QString GetSection() override { return section_; }
    void Clear() override;

    void SetUserId(QString v) { WriteString(userid_, v); }
    QString GetUserId() { return GetString(userid_); }
    void SetUserTitle(QString v) { WriteString(usertitle_, v); }
    QString GetUserTitle() { return GetString(usertitle_); }
    void SetUsername(QString v) { WriteString(username_, v); }
    QString GetUsername() { return GetString(username_); }
    void SetUserType(QString v) { WriteString(usertype_, v); }
    void SetSchId(QString v) { WriteString(schid_, v); }
    QString GetSchId() { return GetString(schid_); }
    void SetUserAvatar(QString v) { WriteString(useravatar_, v); }
    void SetUserAvatarBig(QString v) { WriteString(useravatarbig_, v); }

    void SetAccessToken(QString token);
    QString GetAccessToken();

    // The older stored form: each pair of adjacent characters exchanged.
    static QString SwapPairs(const QString& text);

private:
    QString section_, userid_, usertitle_, username_, usertype_, schid_, useravatar_, useravatarbig_, accesstoken_;
};
