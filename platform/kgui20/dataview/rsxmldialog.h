#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QString>
#include <QWidget>

class QLineEdit;

// The on/off switch of the dialog language: a check box with a rich-text label beside it.
class rsOnOffToggle : public QWidget
{
    Q_OBJECT
public:
    explicit rsOnOffToggle(QWidget* parent = nullptr);
    bool isChecked() const { return m_box->isChecked(); }
    void setChecked(bool on);
    void setText(const QString& html) { m_label->setText(html); }
    QString text() const { return m_label->text(); }
    QCheckBox* box() const { return m_box; }

signals:
    void toggled(bool on);

private:
    QCheckBox* m_box;
    QLabel* m_label;
};

// A static text of the dialog language (rich text; its links go to the dialog).
class rsStaticText : public QLabel
{
    Q_OBJECT
public:
    explicit rsStaticText(QWidget* parent = nullptr);
};

// The file selector of the dialog language: a path field with a button that asks for a case
// file. Kind 3 a case file of this year, 4 one of the previous year.
class rsDirSelector : public QWidget
{
    Q_OBJECT
public:
    explicit rsDirSelector(QWidget* parent = nullptr);
    void setArt(int art) { m_art = art; }
    int art() const { return m_art; }
    void setFile(const QString& path);
    QString file() const;

signals:
    void fileChanged(const QString& path);

private:
    int m_art = 3;
    QLineEdit* m_edit;
};

// The XML resources of the dialog framework ("XMLRES": the page definitions, read from
// ":/xmlres/<id>.xml").
class rsDBResource
{
public:
    QByteArray loadResource(const QString& kind, int id) const;
};
namespace QOR {
namespace global {
rsDBResource* rs_getXmlResourceDll(int module);
} // namespace global
} // namespace QOR
