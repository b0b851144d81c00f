#pragma once
#include <QString>

// Receipt-box and scan-app flags of the open case, and the folder of cloud finance files.
class rsZuzudiDozarUtils
{
public:
    static bool isOrvikBoxEingerichtet();
    static bool isOrvikBoxEingerichtetUndAktiv();
    static void setOrvikBoxEingerichtet(bool on);
    static void setOrvikBoxAktiv(bool on);
    static bool isScanAppAktiv();
    static void setScanAppAktiv(bool on);
    // create: make the folder when it is missing.
    static QString cloudFinanceFileDirectory(bool create);
};
