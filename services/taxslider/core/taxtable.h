#pragma once
#include "vezaveschieberkategorien.h"
#include <QWidget>

namespace QOR {

// The three result rows below a tax slider: the amount in the return, the amount after the
// change and the saving or additional tax (the change of the refund row).
class TaxTable : public QWidget
{
    Q_OBJECT
public:
    explicit TaxTable(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    VezaveSchieberKategorie* category() const { return m_category; }
    // The texts of row 3 as painted ("Steuerersparnis" or "Zusätzliche Steuer") and its amount.
    QString resultLabel() const;
    double resultAmount() const;
    QString resultColorName() const;
    static QString formatEuro(double amount);

public slots:
    void setCategory(VezaveSchieberKategorie* category, VezaveSchieberKategorie* refundCategory);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont normalFont() const;
    // The result's amount does not fit beside its label at that width.
    bool resultWraps(int width) const;
    int rowHeight() const;
    VezaveSchieberKategorie* m_category = nullptr;
    VezaveSchieberKategorie* m_refund = nullptr;
};

} // namespace QOR
