/*
 * Paints a three-row euro table from two records it does not own and tells the layout how high
 * that table is at a given width. The painting and the height calculation break the same labels
 * with the same fonts and gaps, so a change to one has to be made in the other. Amounts are read
 * from the records at paint time, so the records must live until setCategory replaces them.
 */
#include "taxtable.h"
#include "QorSdkGui/font.h"
#include "QorSdkGui/linebreaktext.h"
#include "QorSdkGui/palette.h"
#include "kcore20/data/eurostatic.h"
#include "kcore20/text/stringhelper.h"
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>

namespace QOR {

TaxTable::TaxTable(QWidget* parent) : QWidget(parent) {}

QString TaxTable::formatEuro(double amount)
{
    return StringHelper::getNumWithFlags(amount, 0x300) + QLatin1Char(' ') + EuroStatic::GetSymbol();
}

// Either pointer may be null: nothing is painted then, though a height is still reported. The new
// amounts can change the line breaks and so the height, hence updateGeometry as well as update.
void TaxTable::setCategory(VezaveSchieberKategorie* category, VezaveSchieberKategorie* refundCategory)
{
    m_category = category;
    m_refund = refundCategory;
    updateGeometry();
    update();
}

QFont TaxTable::normalFont() const
{
    QFont f = font();
    f.setBold(false);
    return f;
}

int TaxTable::rowHeight() const
{
    // QRect::bottom is top + height - 1, so this gives the height plus 3: top -11 and bottom 2
    // make a row of 17.
    const QRect r = QFontMetrics(normalFont()).boundingRect(QStringLiteral("Steuerersparnis"));
    return r.bottom() - r.top() + 4;
}

QString TaxTable::resultLabel() const
{
    // A change of exactly 0 and a missing refund record both count as a saving.
    return m_refund && m_refund->change < 0 ? QStringLiteral("Zusätzliche Steuer") : QStringLiteral("Steuerersparnis");
}

double TaxTable::resultAmount() const
{
    if (!m_refund)
        return 0;
    // The sign is dropped because the label carries it: -120 shows as 120 under "Zusätzliche
    // Steuer".
    return m_refund->change < 0 ? -m_refund->change : m_refund->change;
}

QString TaxTable::resultColorName() const
{
    return m_refund && m_refund->change < 0 ? QStringLiteral("COLOR_RESULT_NEGATIVE_BACKGROUND")
                                            : QStringLiteral("COLOR_RESULT_POSITIVE_BACKGROUND");
}

void TaxTable::paintEvent(QPaintEvent* event)
{
    if (!m_category || !m_refund || event->rect().isNull())
        return;
    QPainter painter(this);
    const QColor text = Palette::namedColor(QStringLiteral("COLOR_TEXT"));
    const QColor result = Palette::namedColor(resultColorName());
    const QFont semi = Font::semibold(3), normal = normalFont();
    const QFontMetrics fs(semi), fn(normal);
    const int v = painter.window().width(), r = rowHeight();

    auto row = [&](double amount, const QString& label, int& y) {
        const QString a = formatEuro(amount);
        const int x = v - fs.horizontalAdvance(a);
        painter.setFont(semi);
        painter.setPen(text);
        painter.drawText(x, y, a);
        painter.setFont(normal);
        for (const QString& line : rs_lineBreakText(label, fn, x - 3)) {
            painter.drawText(0, y, line);
            y += r;
        }
    };
    // Baselines, not top edges. With 17-pixel rows and unbroken labels they are 12, 29 and, after
    // the extra 5, 51; heightForWidth gives 17 * 4 + 5 = 73.
    int y = r - 5;
    row(m_category->baseAmount, QStringLiteral("Bisher in Ihrer Steuererklärung"), y);
    row(m_category->newAmount, QStringLiteral("Durch die Änderung"), y);
    y += 5;
    painter.setFont(semi);
    painter.setPen(text);
    painter.drawText(0, y, resultLabel());
    const QString a = formatEuro(resultAmount());
    // In a narrow panel the amount goes below its label instead of over it.
    if (resultWraps(v))
        y += fs.height();
    painter.setPen(result);
    painter.drawText(v - fs.horizontalAdvance(a), y, a);
}

bool TaxTable::resultWraps(int w) const
{
    const QFontMetrics fs(Font::semibold(3));
    return fs.horizontalAdvance(resultLabel()) + 8 + fs.horizontalAdvance(formatEuro(resultAmount())) > w;
}

int TaxTable::heightForWidth(int w) const
{
    const QFontMetrics fs(Font::semibold(3)), fn(normalFont());
    const QString zero = QStringLiteral("0 ") + EuroStatic::GetSymbol();
    const QString a1 = m_category ? formatEuro(m_category->baseAmount) : zero;
    const QString a2 = m_category ? formatEuro(m_category->newAmount) : zero;
    const int l1 = rs_lineBreakText(QStringLiteral("Bisher in Ihrer Steuererklärung"), fn, w - fs.horizontalAdvance(a1) - 3).size();
    const int l2 = rs_lineBreakText(QStringLiteral("Durch die Änderung"), fn, w - fs.horizontalAdvance(a2) - 3).size();
    return rowHeight() * (l1 + l2 + 2) + 5 + (resultWraps(w) ? fs.height() : 0);
}

QSize TaxTable::sizeHint() const
{
    int inner = 0;
    // The width comes from the parent's inner area, because the height depends on it; without a
    // parent it is 0.
    if (QWidget* p = parentWidget()) {
        if (QLayout* l = p->layout())
            inner = p->width() - l->contentsMargins().left() - l->contentsMargins().right();
        else
            inner = p->width() - p->contentsMargins().left() - p->contentsMargins().right();
    }
    return QSize(QWidget::sizeHint().width(), heightForWidth(inner));
}

} // namespace QOR
