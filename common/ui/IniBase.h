#pragma once
#include <QString>

// Typed access to one section of set.ini in the program folder. Every read
// and write goes straight to the file; nothing is cached.
class IniBase {
public:
    IniBase();
    virtual ~IniBase() = default;

    virtual QString GetSection() = 0;
    virtual void WriteInt(QString key, int value);
    virtual void WriteString(QString key, QString value);
    virtual int GetInt(QString key, int defaultValue);
    // At most 259 characters; empty when missing.
    virtual QString GetString(QString key);
    virtual void Clear() = 0;

    const QString& Path() const { return path_; }

protected:
    // The whole value, for keys whose value must not be cut.
    QString GetFullString(const QString& key);

private:
    QString path_;
};
