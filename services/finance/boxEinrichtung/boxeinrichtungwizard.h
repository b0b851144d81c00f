#pragma once
#include "kcore20/data/datenbase.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/wizards/qoroverlaywizzarddialog.h"
#include <QObject>

class QWidget;

// The receipt-box set-up's data: the cloud account it works for, its box state and the number
// of receipts the last download reported.
class BoxEinrichtungWizard_ : public QObject, public DatenBase
{
    Q_OBJECT
public:
    static constexpr int ClassId = 21535;
    static const char* const ClassName;   // "BoxEinrichtungWizard_"

    BoxEinrichtungWizard_();
    void initVars() override;
    void Clear(int mode = 0);
    void copyFrom(const BoxEinrichtungWizard_& o);

    // Downloads the account's receipts into the case; false without login, without the booking
    // plug-in or when the download failed or was cancelled.
    bool loadBoxItems(bool showProgress);

    QString userGlobalId() const { return getValue(QStringLiteral("userGlobalId")).getText(); }
    void setUserGlobalId(const QString& id) { setValue(QStringLiteral("userGlobalId"), DatenTyp(id)); }
    QString zelmkonto() const { return getValue(QStringLiteral("zelmkonto")).getText(); }
    void setZelmkonto(const QString& name) { setValue(QStringLiteral("zelmkonto"), DatenTyp(name)); }
    int belegecount() const { return getValue(QStringLiteral("belegecount")).toInt(); }

    OrvikBoxStatus status;

public slots:
    void cancelLoadBoxItems();
    void updateNetworking(qint64 done, qint64 total);
};

class BoxEinrichtungWizard : public qorOverlayWizzardDialog
{
public:
    explicit BoxEinrichtungWizard(QWidget* parent);
    void showButtons() override;
};

// The edit wizard's data: use the box, use it with the banking product, scan app in use.
class BoxBearbeitungWizard_ : public DatenBase
{
public:
    static constexpr int ClassId = 21590;
    static const char* const ClassName;   // "BoxBearbeitungWizard_"

    BoxBearbeitungWizard_();
    void initVars() override;
    void Clear(int mode = 0);
    int value(const char* field) const { return getValue(QString::fromLatin1(field)).toInt(); }
    void setInt(const char* field, int v) { setValue(QString::fromLatin1(field), DatenTyp(v)); }
};

class BoxBearbeitungWizard : public qorOverlayWizzardDialog
{
public:
    explicit BoxBearbeitungWizard(QWidget* parent);
};

// Sets up, edits or switches off the case's receipt box.
void startBoxEinrichtung(QWidget* parent);
