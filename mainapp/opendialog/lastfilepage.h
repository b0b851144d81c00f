#pragma once
#include "kcore20/program/project.h"
#include "kcore20/casefile/qordateixml.h"
#include <QList>
#include <QWidget>

class QAbstractButton;
class rsCloudFileGridWidget;

// The open dialog's page of recently used case files (or, for the data takeover, of the
// previous year's files) as a grid of file buttons.
class LastFilePage : public QWidget
{
    Q_OBJECT
public:
    LastFilePage(bool direkt, bool datenuebernahme, PROGRAM_MODE mode, const QList<qorDateiXmlEntry>& entries,
                 QWidget* parent);
    rsCloudFileGridWidget* fileGrid() const { return m_FileGrid; }

signals:
    void canClose();
    void canClose(const QString& path);

public slots:
    void openFile(const QString& path);
    void buttonClickedFromXMLFiles(QAbstractButton* button);

private:
    rsCloudFileGridWidget* m_FileGrid = nullptr;
    bool m_Direkt;
    bool m_Datenuebernahme;
    PROGRAM_MODE m_Mode;
};
