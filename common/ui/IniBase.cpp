/*
 * Integers and strings both travel as text straight to the profile functions, under the section
 * the derived class names at each call.
 */
#include "IniBase.h"

#include "PathUtil.h"
#include "ini/Profile.h"

IniBase::IniBase() : path_(GetExeDir() + QStringLiteral("set.ini")) {}

void IniBase::WriteInt(QString key, int value)
{
    WriteString(key, QString::number(value));
}

void IniBase::WriteString(QString key, QString value)
{
    plat::WriteProfileString(path_.toStdString(), GetSection().toStdString(), key.toStdString(), value.toStdString());
}

int IniBase::GetInt(QString key, int defaultValue)
{
    return plat::ReadProfileInt(path_.toStdString(), GetSection().toStdString(), key.toStdString(), defaultValue);
}

QString IniBase::GetString(QString key)
{
    // A value of 300 characters comes back as its first 259; a shorter one is returned whole.
    return GetFullString(key).left(259);
}

QString IniBase::GetFullString(const QString& key)
{
    auto v = plat::ReadProfileString(path_.toStdString(), GetSection().toStdString(), key.toStdString());
    return v ? QString::fromStdString(*v) : QString();
}
