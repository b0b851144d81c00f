#pragma once
#include "kcore20/cloud/userglobalid.h"
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// Receipt-box and scan-app flags of the open case, and the folder of cloud finance files.
class rsZuzudiDozarUtils
{
public:
    // State of the retrieval of pre-filled tax data for the user's cloud account: 0 none,
    // 1 requested (activation codes on their way), 2 active.
    enum AbrufStatus { AbrufKeiner = 0, AbrufBeantragt = 1, AbrufAktiv = 2 };
    // A person's request: its status text ("genehmigt" once approved) and its date.
    struct PersonenStatus
    {
        QString status;
        QDate datum;
    };
    using PersonenStatusListe = QList<QPair<int, PersonenStatus>>;
    // The state is kept per user (the cloud account's id; the last logged-in one when nobody is
    // logged in), outside the case. False when none is stored.
    static bool loadAbrufStatus(QOR::UserGlobalId& id, QString& text, AbrufStatus& status, PersonenStatusListe& persons,
                                const QString& last);
    static void saveAbrufStatus(const QOR::UserGlobalId& id, const QString& text, AbrufStatus status,
                                const PersonenStatusListe& persons);
    // The dispatch-service state of the user (as the retrieval state): the account and two
    // texts, the second naming why the dispatch is blocked (empty: it is not), and the identity
    // status name the service last told ("COMPLETED" ...). False when none is stored. Saving with a
    // null status keeps the stored one.
    static bool loadKXAStatus(QOR::UserGlobalId& id, QString& text, QString& blocked, QString* status = nullptr);
    static void saveKXAStatus(const QOR::UserGlobalId& id, const QString& text, const QString& blocked,
                              const QString& status = QString());
    // The cloud storage of case files is switched on (option "UseCloudFiles" of section "Private").
    static bool isCloudActive();
    static bool isOrvikBoxEingerichtet();
    static bool isOrvikBoxAktiv();
    static bool isOrvikBoxEingerichtetUndAktiv();
    static void setOrvikBoxEingerichtet(bool on);
    static void setOrvikBoxAktiv(bool on);
    static bool isScanAppAktiv();
    static void setScanAppAktiv(bool on);
    // The cloud account the case's receipt box was set up for, and whether that holds.
    static void setOrvikBoxZelmkontoStatus(const QOR::UserGlobalId& id, const QString& name, bool on);
    static QOR::UserGlobalId getOrvikBoxZelmkontoId();
    static QString getOrvikBoxZelmkontoName();
    static bool isOrvikBoxZelmkontoStatus();
    // The same, with the account's id and name.
    static bool isOrvikBoxZelmkontoStatus(QOR::UserGlobalId& id, QString& name);
    // create: make the folder when it is missing.
    static QString cloudFinanceFileDirectory(bool create);
    // Local working copies of cloud cases with their ".acc" files; create: make it when missing.
    static QString cloudFileDirectory(bool create);
    // Backups of cloud cases that went back to the cloud; create: make it when missing.
    static QString cloudBackupFileDirectory(bool create);
    // Cases downloaded for a data takeover; create: make it when missing.
    static QString cloudDueFileDirectory(bool create);
    // A case of the cloud storage on this computer: its cloud description lies beside it
    // (the file name plus ".acc").
    static bool isZuzudiDozarFall(const QString& path);
    // A cloud case handed over for a data takeover (its description says so).
    static bool isZuzudiDozarDueFall(const QString& path);
};
