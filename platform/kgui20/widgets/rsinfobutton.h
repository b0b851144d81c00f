#pragma once
#include <QString>
#include <QToolButton>

// Title and text of an info tooltip.
class qorTooltipInfo
{
public:
    void setTitle(const QString& title) { m_title = title; }
    void setText(const QString& text) { m_text = text; }
    QString title() const { return m_title; }
    QString text() const { return m_text; }

private:
    QString m_title;
    QString m_text;
};

// A small "i" button that shows its tooltip on hovering and on a click.
class rsInfoButton : public QToolButton
{
    Q_OBJECT
public:
    explicit rsInfoButton(QWidget* parent = nullptr);
    void setTooltipInfo(const qorTooltipInfo& info);
    qorTooltipInfo tooltipInfo() const { return m_info; }

private:
    qorTooltipInfo m_info;
};
