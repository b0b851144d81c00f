#pragma once
#include "vezaveschieberkategorien.h"
#include "kreli20/tvezaveowner.h"
#include "qorservices512/besitzer.h"
#include <memory>

class TVezave;

namespace QOR {

// The model behind one tax slider: a private copy of the active case's computation, the
// category map read from it and the category shown. Changes go into the copy only.
class TaxCategoryData : public TVezave_Owner
{
    Q_OBJECT
public:
    explicit TaxCategoryData(QObject* parent = nullptr);
    ~TaxCategoryData() override;

    VezaveSchieberKategorieMap* map() const { return m_map; }
    VezaveSchieberKategorie* currentCategory() const { return m_current; }
    QString label() const { return m_current ? m_current->label : QString(); }
    QString currentKey() const { return m_key; }
    int owner() const { return m_owner; }
    TVezave* copy() const { return m_copy.get(); }
    void releaseTVezave() override;
    // The computation the categories are read from (the copy or one of its partial ones).
    TVezave* selectTaxComputation() const;

signals:
    void textChanged(VezaveSchieberKategorie* category);
    void categoryChanged(VezaveSchieberKategorie* category);
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void hint(const QString& text);

public slots:
    void setCategory(const QString& key, QorServices::BesitzerType owner);
    void valueChanged(double value);

private:
    void takeTaxCopy(bool force);
    void recalculateTaxCategory();

    QString m_key;
    VezaveSchieberKategorieMap* m_map = nullptr;
    VezaveSchieberKategorie* m_current = nullptr;
    std::unique_ptr<TVezave> m_copy;
    int m_owner = QorServices::BesitzerStpfl;
};

} // namespace QOR
