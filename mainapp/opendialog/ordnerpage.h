#pragma once
#include "kcore20/casefile/qordateixml.h"
#include <QDir>
#include <QList>
#include <QWidget>

class OrdnerButton;

// The open dialog's "Computer" page: browse the computer, the folder of the open case and up
// to six recently used folders.
class OrdnerPage : public QWidget
{
    Q_OBJECT
public:
    OrdnerPage(const QList<qorDateiXmlEntry>& entries, const QList<QDir>& folders, bool direkt, bool datenuebernahme,
               QWidget* parent);

signals:
    void canClose();
    void sendOrdner(const QString& folder);

public slots:
    void buttonClicked();

private:
    void createLayout(const QString& current, const QList<QDir>& folders);
    OrdnerButton* createOrdnerButton(const QDir& dir);

    bool m_Direkt;
};
