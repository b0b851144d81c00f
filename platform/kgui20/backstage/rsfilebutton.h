#pragma once
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/casefile/qordateixml.h"
#include <QAbstractButton>

// A card for one recently used case file: mode, name, folder (or cloud account) and the time of
// last use, with a pin at the top right. A click on the pin asks for (un)pinning through
// togglePinn; a click elsewhere is the button's clicked. A local file's button outside a file grid
// opens its file through the main window's "openlastproject" link.
class rsFileButton : public QAbstractButton
{
    Q_OBJECT
public:
    rsFileButton(const qorDateiXmlEntry& entry, QWidget* parent = nullptr, int style = 0);
    // A case of the cloud storage as the cloud account lists it.
    rsFileButton(const cloudFile& file, QWidget* parent, int style = 0);
    // A sample case of a kind (1 single, 2 married, 3 pre-filled tax data, 4 assessment notice, 5 banking).
    static rsFileButton* musterfall(int kind, QWidget* parent, int style = 0);
    qorDateiXmlEntry getXmlEntry() const { return m_entry; }
    cloudFile getCloudFile() const { return m_cloudFile; }
    // The sample-case kind, 0 for a file button.
    int getMusterfallType() const { return m_musterfallType; }
    int buttonStyle() const { return m_style; }
    // Changes the entry's pinned state; entryChanged reports the changed entry.
    void setPinned(bool pinned);
    QRect pinRect() const;
    QSize sizeHint() const override { return QSize(170, 120); }

signals:
    void togglePinn(rsFileButton* button);
    void entryChanged(const qorDateiXmlEntry& entry);

private slots:
    void openOnItsOwn();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void setPlainToolTip(const QString& text);
    qorDateiXmlEntry m_entry;
    int m_style;
    bool m_pinPressed = false;
    cloudFile m_cloudFile;
    int m_musterfallType = 0;
};
