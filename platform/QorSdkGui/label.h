#pragma once
#include "rowtable.h"
#include <QLabel>

namespace QOR {

// A QLabel whose text, when it is a one-row table (RowTable), is laid out and painted without a
// rich-text document; text() gives it back as it was set. No style sheet of its own.
class RowLabel : public QLabel
{
    Q_OBJECT
public:
    explicit RowLabel(QWidget* parent = nullptr);

    QString text() const { return QLabel::text(); }
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The row in use, or null (also once the text was changed through QLabel itself).
    const RowTable* row() const;

private:
    QMargins rowMargins() const;

    RowTable m_row;
    QString m_rowSource;
    mutable bool m_rowActive = false;
};

// A label of the styled widget set (style sheet ":/css/Label.css"). With elision on, a plain text
// that does not fit is shortened with "…" and elisionChanged tells when that starts or ends.
class Label : public RowLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    void enableElide(bool on);
    bool isElideEnabled() const { return m_elide; }
    bool isElided() const { return m_elided; }
    // The whole text, also while it is shown shortened.
    QString text() const { return QLabel::text(); }
    void setText(const QString& text);
    QSize minimumSizeHint() const override;

signals:
    void elisionChanged(bool elided);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateElision();
    QString shownText() const;

    bool m_elide = false;
    bool m_elided = false;
};

} // namespace QOR
