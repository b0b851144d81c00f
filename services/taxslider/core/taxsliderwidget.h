#pragma once
#include "qorservices512/besitzer.h"
#include "qorservices512/navipath.h"
#include "vezaveschieberkategorien.h"
#include <QList>
#include <QWidget>

class QScrollArea;

namespace QOR {

class HairLine;
class Label;
class TaxCategoryData;
class TaxSlider;
class TaxTable;

// One slider of the panel: category label, optional teaser, slider, result table and the
// slider's own data object.
class TaxCategorySliderWidget : public QWidget
{
    Q_OBJECT
public:
    TaxCategorySliderWidget(QWidget* parent, bool showTeaser, Qt::WindowFlags flags = Qt::WindowFlags());
    QSize sizeHint() const override;
    void setUsed(bool used) { m_used = used; }
    bool isUsed() const { return m_used; }
    TaxCategoryData* data() const { return m_data; }
    TaxSlider* slider() const { return m_slider; }
    TaxTable* table() const { return m_table; }
    Label* categoryLabel() const { return m_label; }
    Label* teaserLabel() const { return m_teaser; }

public slots:
    void setCategory(const QString& key, QorServices::BesitzerType owner);
    void update();
    void setTaxTableData(VezaveSchieberKategorie* category);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* m_label;
    Label* m_teaser;
    TaxCategoryData* m_data;
    TaxTable* m_table;
    TaxSlider* m_slider;
    bool m_used = false;
};

// The tax-slider panel of the info center: follows the dialogs shown; in the tips section up to
// three sliders for the categories the dialog's path selects, otherwise a text with a legend.
class TaxSliderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TaxSliderWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // Panels made so far in this run.
    static int instances();
    QList<TaxCategorySliderWidget*> sliderWidgets() const { return m_sliders; }
    QScrollArea* sliderArea() const { return m_sliderArea; }
    QScrollArea* textArea() const { return m_textArea; }
    QWidget* innerWidget() const { return m_inner; }
    Label* infoLabel() const { return m_info; }
    // The info text before its macros are expanded.
    static QString infoText(const QorServices::NaviPath& path);
    void adjustSizes(int width, int height);
    // The height its sliders or its text need at its width, so the info center gives it room.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setPath(const QorServices::NaviPath& path);
    void clearCategories();
    void updateInfo(QWidget* p_widget, const QString& p_dlgPath);
    // The case changed (an entry, a case loaded again): the sliders read their amounts anew.
    void caseChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* makeArea();
    HairLine* m_line;
    QScrollArea* m_sliderArea;
    QWidget* m_inner;
    QList<TaxCategorySliderWidget*> m_sliders;
    QScrollArea* m_textArea;
    QWidget* m_textWidget;
    Label* m_info;
    QString m_path;
    bool m_refreshPending = false;
};

} // namespace QOR
