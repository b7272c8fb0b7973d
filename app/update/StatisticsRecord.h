#pragma once
#include <QDateTime>
#include <QString>

// The usage record: a one-line JSON object of twelve string pairs in a fixed
// key order, no spaces, values escaped as JSON strings, UTF-8 kept.
struct StatisticsFields {
    QString version;      // [soft] version
    QDateTime clientTime; // local time
    int screenWidth = 0;
    int screenHeight = 0;
    QString os; // GetOsCode()
    QString userId;
    QString userTitle;
    QString userName;
    int opType = 0; // 0 start-up, 1 a recording was saved
};

QString StatisticsRecord(const StatisticsFields& f);

// The service knows Windows versions only.
QString GetOsCode();

// The fields as stored now: version and login from set.ini, the given clock
// and screen size.
StatisticsFields CurrentStatisticsFields(int opType, const QDateTime& now, int screenWidth, int screenHeight);
