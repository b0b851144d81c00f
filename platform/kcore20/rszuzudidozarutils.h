#pragma once
#include <QString>

// Receipt-box and scan-app flags of the open case, and the folder of cloud finance files.
class rsZuzudiDozarUtils
{
public:
    // The cloud storage of case files is switched on (option "UseCloudFiles" of section "Private").
    static bool isCloudActive();
    static bool isOrvikBoxEingerichtet();
    static bool isOrvikBoxEingerichtetUndAktiv();
    static void setOrvikBoxEingerichtet(bool on);
    static void setOrvikBoxAktiv(bool on);
    static bool isScanAppAktiv();
    static void setScanAppAktiv(bool on);
    // create: make the folder when it is missing.
    static QString cloudFinanceFileDirectory(bool create);

    // Cases of the cloud storage on this computer: a case file with its cloud description beside it
    // (the file name plus ".acc").
    static bool isZuzudiDozarFall(const QString& path);
};
