// The dialog language of the older dialog framework: page texts with controls and layout.
#include "kgui20/dataview/rsxmldialog.h"
#include "kgui20/dataview/zwindialog.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/parser/rsparser.h"
#include "kgui20/dataview/rsedit.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "qorservices512/message.h"
#include "qorplatformapi512/rslog.h"
#include <QCheckBox>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <vector>

// What readXml keeps of a page text. It is replaced as a whole by the next successful read, and
// xmlEdit, refreshXmlControls and checkNecessaryXml work from it. The widgets belong to the
// container, so the guarded pointers turn null when that is deleted.
struct zWinDialogXml
{
    struct Control
    {
        QString name;
        QString varname;
        QString type;
        QString text;
        QString hideCondition;
        QString value;
        QString onclick;
        // An empty headline means that the entry is optional, so readXml has to put some text here
        // for every required control.
        QString necessary;   // headline of a required entry left empty
        QString onText, offText;
        QString tooltip;
        bool password = false;
        bool enabled = true;
        // Stays null for a control that the layout never names; such a control is read but neither
        // refreshed nor checked.
        QPointer<QWidget> widget;
        QPointer<QWidget> label;
    };
    std::vector<Control> controls;
    QHash<QString, QString> titles;   // paragraph name -> title
    QPointer<QWidget> container;
    QString text;
    // Set while refreshXmlControls runs, so that a nested call returns at once.
    bool refreshing = false;

    // Looks through all names before any variable, so a control's own name wins over another
    // control's variable. Where several controls share a variable, as radio buttons do, the
    // variable leads to the first one only. The pointer goes into the vector and holds only until
    // a control is added.
    Control* find(const QString& key)
    {
        for (Control& c : controls)
            if (c.name == key)
                return &c;
        for (Control& c : controls)
            if (c.varname == key)
                return &c;
        return nullptr;
    }
};

rsOnOffToggle::rsOnOffToggle(QWidget* parent) : QWidget(parent), m_box(new QCheckBox(this)), m_label(new QLabel(this))
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_box);
    l->addWidget(m_label, 1);
    m_label->setTextFormat(Qt::RichText);
    m_label->setWordWrap(true);
    setFocusProxy(m_box);
    connect(m_box, &QCheckBox::toggled, this, &rsOnOffToggle::toggled);
}

void rsOnOffToggle::setChecked(bool on)
{
    // Blocking the inner box keeps toggled from being emitted, so only the user's click reaches
    // xmlEdit and a refresh from the data does not write back.
    const QSignalBlocker block(m_box);
    m_box->setChecked(on);
}

rsStaticText::rsStaticText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
}

rsDirSelector::rsDirSelector(QWidget* parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_edit, 1);
    auto* choose = new QPushButton(QStringLiteral("Auswählen ..."), this);
    l->addWidget(choose);
    setFocusProxy(m_edit);
    // A typed path is reported when the field is left or Return is pressed, not with each
    // keystroke.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { emit fileChanged(m_edit->text()); });
    connect(choose, &QPushButton::clicked, this, [this] {
        // The title is picked at the click, so the m_art of that moment counts.
        const QString title = m_art == 4 ? QStringLiteral("Steuerfall des Vorjahres auswählen")
                                         : QStringLiteral("Steuerfall auswählen");
        const QString path = rsFileDialog::getOpenFileName(this, title, QString(), QStringLiteral("Steuerfälle (*.tl*)"));
        // A cancelled dialog gives an empty path and leaves the field as it was. Setting the text
        // in code does not trigger editingFinished, hence the explicit signal.
        if (!path.isEmpty()) {
            m_edit->setText(path);
            emit fileChanged(path);
        }
    });
}

void rsDirSelector::setFile(const QString& path)
{
    const QSignalBlocker block(m_edit);
    m_edit->setText(path);
}

QString rsDirSelector::file() const { return m_edit->text(); }

QByteArray rsDBResource::loadResource(const QString& kind, int id) const
{
    // Only the kind "XMLRES" is known. Id 120 is read from ":/xmlres/120.xml"; another kind or a
    // missing file gives an empty array, which zWinDialog::loadResource takes as no page.
    if (kind != QLatin1String("XMLRES"))
        return QByteArray();
    QFile f(QStringLiteral(":/xmlres/%1.xml").arg(id));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

rsDBResource* QOR::global::rs_getXmlResourceDll(int)
{
    // One store serves all callers whatever number they pass. It is static, so a caller must not
    // delete the pointer.
    static rsDBResource store;
    return &store;
}

namespace {
// "get(name) == 0" and its kin; other expressions go to the parser.
bool evaluate(const QString& condition, DatenBase* data)
{
    // Answers the common comparisons directly: "get(A) < 3" is true for a value of 2, and "get(A)"
    // alone is true for a value other than 0. Forms outside the pattern, such as "<=" or a decimal
    // number, do not match and fall through to the parser.
    static const QRegularExpression simple(
        QStringLiteral("^\\s*get\\(\\s*([A-Za-z_0-9\\[\\]]+)\\s*\\)\\s*(==|!=|<|>)?\\s*(-?\\d+)?\\s*$"));
    // Compares a variable's text with the empty string: "get(A) == str()" is true when A has no
    // text.
    static const QRegularExpression empty(
        QStringLiteral("^\\s*get\\(\\s*([A-Za-z_0-9\\[\\]]+)\\s*\\)\\s*(==|!=)\\s*str\\(\\s*\\)\\s*$"));
    const QRegularExpressionMatch e = empty.match(condition);
    if (e.hasMatch() && data) {
        const bool isEmpty = data->getValue(e.captured(1)).getText().isEmpty();
        return e.captured(2) == QLatin1String("==") ? isEmpty : !isEmpty;
    }
    const QRegularExpressionMatch m = simple.match(condition);
    if (m.hasMatch() && data) {
        const double v = data->getValue(m.captured(1)).toDouble();
        if (m.captured(2).isEmpty())
            return v != 0;
        const double r = m.captured(3).toDouble();
        const QString op = m.captured(2);
        return op == QLatin1String("==") ? v == r : op == QLatin1String("!=") ? v != r : op == QLatin1String("<") ? v < r : v > r;
    }
    // Also reached without a data element, since the short forms need one to read the variable
    // from.
    return rs_execute(condition) != 0;
}
} // namespace

int zWinDialog::readXml(const QString& text, bool)
{
    QDomDocument doc;
    QString why;
    int line = 0;
    // Checked before anything is torn down: an unreadable or blank text leaves the page that is
    // already shown untouched.
    if (text.trimmed().isEmpty() || !doc.setContent(text, &why, &line)) {
        rs_logWarning(QStringLiteral("Seitentext nicht lesbar: %1 (Zeile %2)").arg(why).arg(line));
        return 0;
    }
    // Deleting the container takes the old page's widgets with it; otherwise they would stay in
    // the dialog's layout beside the new ones.
    if (m_xml && m_xml->container)
        delete m_xml->container;
    m_xml = std::make_shared<zWinDialogXml>();
    m_xml->text = text;
    const QDomElement root = doc.documentElement();
    if (root.hasAttribute(QStringLiteral("caption")))
        setOrgCaption(root.attribute(QStringLiteral("caption")));

    // A page text is either <controls>... or a <main><dialog> with the controls inside.
    QDomElement dialog = root;
    if (root.tagName() == QLatin1String("main"))
        dialog = root.firstChildElement(QStringLiteral("dialog"));
    // Read after the caption attribute, so a title element wins when a page has both.
    const QDomElement title = dialog.firstChildElement(QStringLiteral("title"));
    if (!title.isNull())
        setOrgCaption(title.text());
    QDomElement controls = dialog.firstChildElement(QStringLiteral("controls"));
    // With <controls> as the root there is no inner element of that name, so the root itself is
    // searched for the controls.
    if (controls.isNull())
        controls = dialog;
    auto readControl = [this](const QDomElement& e) {
        zWinDialogXml::Control c;
        c.varname = e.attribute(QStringLiteral("varname"));
        // A control without a name goes by its variable, which is then also the object name of its
        // widget.
        c.name = e.attribute(QStringLiteral("name"), c.varname);
        c.type = e.attribute(QStringLiteral("ctrltype"));
        c.value = e.attribute(QStringLiteral("value"));
        c.onclick = e.attribute(QStringLiteral("onclick"));
        c.password = e.attribute(QStringLiteral("echomode")) == QLatin1String("Password");
        // Only the exact value "false" disables the control; a missing attribute or another value
        // leaves it enabled.
        c.enabled = e.attribute(QStringLiteral("enable"), QStringLiteral("true")) != QLatin1String("false");
        c.text = e.firstChildElement(QStringLiteral("text")).text();
        c.onText = e.firstChildElement(QStringLiteral("antext")).text();
        c.offText = e.firstChildElement(QStringLiteral("austext")).text();
        const QDomElement necessary = e.firstChildElement(QStringLiteral("necessary"));
        if (!necessary.isNull()) {
            c.necessary = necessary.firstChildElement(QStringLiteral("headline")).text();
            // A necessary element without a headline still makes the entry required, so it gets a
            // standard text; left empty it would count as optional.
            if (c.necessary.isEmpty())
                c.necessary = QStringLiteral("Bitte tragen Sie einen Wert ein.");
        }
        for (QDomElement k = e.firstChildElement(QStringLiteral("condition")); !k.isNull();
             k = k.nextSiblingElement(QStringLiteral("condition")))
            if (k.attribute(QStringLiteral("action")) == QLatin1String("hide"))
                c.hideCondition = k.text();
        m_xml->controls.push_back(c);
    };
    // All controls are read before tooltips and layout look them up, because adding one may move
    // the vector and leave pointers from find() dangling.
    for (QDomElement e = controls.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("paragraph")) {
            m_xml->titles.insert(e.attribute(QStringLiteral("name")),
                                 e.firstChildElement(QStringLiteral("titel")).text());
        } else if (e.tagName() == QLatin1String("control")) {
            readControl(e);
        } else if (e.tagName() == QLatin1String("plausis")) {
            // Controls listed under plausis are read like the others, but get a widget only if the
            // layout names them too.
            for (QDomElement p = e.firstChildElement(QStringLiteral("control")); !p.isNull();
                 p = p.nextSiblingElement(QStringLiteral("control")))
                readControl(p);
        }
    }
    const QDomElement tips = dialog.firstChildElement(QStringLiteral("tooltips"));
    for (QDomElement t = tips.firstChildElement(QStringLiteral("ttip")); !t.isNull();
         t = t.nextSiblingElement(QStringLiteral("ttip")))
        if (zWinDialogXml::Control* c = m_xml->find(t.attribute(QStringLiteral("varname"))))
            c->tooltip = t.firstChildElement(QStringLiteral("text")).text();

    auto* container = new QWidget(this);
    m_xml->container = container;
    auto* column = new QVBoxLayout(container);
    auto makeWidget = [this, container](zWinDialogXml::Control& c) -> QWidget* {
        // A control that the layout names twice keeps its one widget, and its signals are
        // connected once.
        if (c.widget)
            return c.widget;
        QWidget* w = nullptr;
        const QString var = c.varname;
        if (c.type == QLatin1String("rsOnOffToggle")) {
            auto* t = new rsOnOffToggle(container);
            connect(t, &rsOnOffToggle::toggled, this, [this, var](bool on) { xmlEdit(var, DatenTyp::fromBool(on)); });
            w = t;
        } else if (c.type == QLatin1String("rsRadioButton")) {
            auto* r = new QRadioButton(container);
            const QString value = c.value;
            connect(r, &QRadioButton::toggled, this, [this, var, value](bool on) {
                // Only the button that is switched on writes its value. Its neighbour switches off
                // by itself and also sends toggled, even during a refresh, where only the button
                // being set is blocked; that signal must not change the variable.
                if (on)
                    xmlEdit(var, DatenTyp(value.toInt()));
            });
            w = r;
        } else if (c.type == QLatin1String("rsDirSelector")) {
            auto* d = new rsDirSelector(container);
            connect(d, &rsDirSelector::fileChanged, this, [this, var](const QString& p) { xmlEdit(var, DatenTyp(p)); });
            w = d;
        } else if (c.type == QLatin1String("rsEdit")) {
            auto* edit = new rsEdit(container);
            if (c.password)
                // A secret stays in the widget: it never goes into a variable of the data.
                edit->setEchoMode(QLineEdit::Password);
            else
                connect(edit, &rsEdit::dataChanged, this, [this, var](const QString& t) { xmlEdit(var, DatenTyp(t)); });
            // The label is made here but filled by refreshXmlControls, and addRow puts it in front
            // of the field.
            if (!c.text.isEmpty()) {
                auto* label = new QLabel(container);
                label->setTextFormat(Qt::RichText);
                label->setBuddy(edit);
                c.label = label;
            }
            w = edit;
        } else if (c.type == QLatin1String("rsActionButton")) {
            auto* b = new QPushButton(container);
            const QString link = c.onclick;
            connect(b, &QPushButton::clicked, this, [this, link] { slot_doLink(link, QString()); });
            w = b;
        } else if (c.type == QLatin1String("rsCheckBox")) {
            auto* b = new QCheckBox(container);
            connect(b, &QCheckBox::toggled, this, [this, var](bool on) { xmlEdit(var, DatenTyp(on ? 1 : 0)); });
            w = b;
        } else if (c.type == QLatin1String("rsCheckLabel")) {
            auto* l = new rsStaticText(container);
            // The mark tells this label from a plain text, as both are rsStaticText;
            // refreshXmlControls reads it to choose between onText and offText.
            l->setProperty("rsCheckLabel", true);
            connect(l, &QLabel::linkActivated, this, [this, var](const QString& link) {
                DatenBase* data = GetEditDatenPtr();
                const int now = data ? data->getValue(var).toInt() : 0;
                // A click on the link flips the variable, 0 to 1 and any other value to 0. This
                // comes before slot_doLink, so that the link's handler already finds the new
                // value.
                xmlEdit(var, DatenTyp(now ? 0 : 1));
                slot_doLink(link, QString());
            });
            w = l;
        } else {
            // Any other type, also an unknown or missing one, becomes a rich text whose links go
            // to slot_doLink.
            auto* l = new rsStaticText(container);
            connect(l, &QLabel::linkActivated, this, [this](const QString& link) { slot_doLink(link, QString()); });
            w = l;
        }
        w->setObjectName(c.name);
        w->setEnabled(c.enabled);
        // The macros are expanded once, when the widget is built; a later refresh does not touch
        // the tooltip.
        if (!c.tooltip.isEmpty())
            w->setToolTip(rs_replaceMacroText(c.tooltip));
        c.widget = w;
        return w;
    };
    const QDomElement layout = dialog.firstChildElement(QStringLiteral("layout"));
    auto addRow = [&](const QDomElement& row, QVBoxLayout* into) {
        auto* line = new QHBoxLayout;
        for (QDomElement ctrl = row.firstChildElement(QStringLiteral("ctrl")); !ctrl.isNull();
             ctrl = ctrl.nextSiblingElement(QStringLiteral("ctrl"))) {
            // A ctrl may name its control or just the variable. A key that matches no control is
            // left out of the row without a message.
            const QString key = ctrl.attribute(QStringLiteral("name"), ctrl.attribute(QStringLiteral("varname")));
            if (zWinDialogXml::Control* c = m_xml->find(key)) {
                const Qt::Alignment align = ctrl.attribute(QStringLiteral("align")) == QLatin1String("right")
                                                ? Qt::AlignRight
                                                : Qt::Alignment();
                QWidget* w = makeWidget(*c);
                if (c->label)
                    line->addWidget(c->label);
                line->addWidget(w, 1, align);
            }
        }
        into->addLayout(line);
    };
    for (QDomElement e = layout.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("para")) {
            // Only a paragraph with a title gets a heading. Like the tooltips, its macros are
            // expanded only here.
            const QString title = m_xml->titles.value(e.attribute(QStringLiteral("name")));
            if (!title.isEmpty()) {
                auto* head = new QLabel(QStringLiteral("<b>%1</b>").arg(rs_replaceMacroText(title)), container);
                head->setObjectName(e.attribute(QStringLiteral("name")));
                column->addWidget(head);
            }
            for (QDomElement row = e.firstChildElement(QStringLiteral("row")); !row.isNull();
                 row = row.nextSiblingElement(QStringLiteral("row")))
                addRow(row, column);
        } else if (e.tagName() == QLatin1String("row")) {
            addRow(e, column);
        }
    }
    // The stretch takes up the spare height, so the rows stay together at the top.
    column->addStretch(1);
    if (!this->layout())
        new QVBoxLayout(this);
    this->layout()->addWidget(container);
    // Comes last because it works on the finished widgets: until now they have no text, no value
    // and no visibility from a hide condition.
    refreshXmlControls();
    return 1;
}

QWidget* zWinDialog::xmlControl(const QString& name) const
{
    if (!m_xml)
        return nullptr;
    zWinDialogXml::Control* c = m_xml->find(name);
    return c ? c->widget.data() : nullptr;
}

QStringList zWinDialog::xmlControlNames() const
{
    QStringList out;
    if (m_xml)
        for (const auto& c : m_xml->controls)
            if (c.widget)
                out << c.name;
    return out;
}

// Works in the active case; refreshXmlControls goes through this method so that a page can
// override it.
QString zWinDialog::expandXmlText(const QString& text) { return rs_replaceMacroText(text); }

QString zWinDialog::xmlText() const { return m_xml ? m_xml->text : QString(); }

void zWinDialog::refreshXmlControls()
{
    if (!m_xml || m_xml->refreshing)
        return;
    m_xml->refreshing = true;
    DatenBase* data = GetEditDatenPtr();
    for (auto& c : m_xml->controls) {
        QWidget* w = c.widget;
        if (!w)
            continue;
        // Without a data element or a variable an empty value is used, so the texts are still
        // shown and expanded.
        const DatenTyp v = data && !c.varname.isEmpty() ? data->getValue(c.varname) : DatenTyp();
        const QString text = expandXmlText(c.text);
        if (auto* edit = qobject_cast<rsEdit*>(w)) {
            if (c.label)
                static_cast<QLabel*>(c.label.data())->setText(text);
            // A password field is left alone: its content is not in the data, and a refresh would
            // wipe what the user typed. Other fields are set only when the text differs, because
            // setText moves the cursor to the end.
            if (edit->echoMode() != QLineEdit::Password && edit->text() != v.getText()) {
                const QSignalBlocker block(edit);
                edit->setText(v.getText());
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            // Without the block, setting the box would call xmlEdit and write the value just read
            // back into the data.
            const QSignalBlocker block(box);
            box->setChecked(v.toInt() != 0);
            box->setText(text);
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // This must stand before the general QLabel case, which would match this label too and
            // show the wrong text.
            button->setText(text);
        } else if (w->property("rsCheckLabel").toBool()) {
            static_cast<QLabel*>(w)->setText(expandXmlText(v.toInt() ? c.onText : c.offText));
        } else if (auto* t = qobject_cast<rsOnOffToggle*>(w)) {
            t->setChecked(v.toBool());
            t->setText(text);
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            const QSignalBlocker block(r);
            // The button whose own value equals the variable's is checked: with value "2" it is
            // the one for a variable of 2.
            r->setChecked(v.toInt() == c.value.toInt());
            r->setText(text);
        } else if (auto* d = qobject_cast<rsDirSelector*>(w)) {
            d->setFile(v.toQString());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label without a text of its own shows its variable's value, in which macros are
            // expanded as well.
            l->setText(c.text.isEmpty() ? expandXmlText(v.toQString()) : text);
        }
        if (!c.hideCondition.isEmpty()) {
            // Evaluated anew at each refresh, so an entry in one control can show or hide another.
            // A field's label follows it.
            const bool hide = evaluate(c.hideCondition, data);
            w->setVisible(!hide);
            if (c.label)
                c.label->setVisible(!hide);
        }
    }
    m_xml->refreshing = false;
}

void zWinDialog::xmlEdit(const QString& varname, const DatenTyp& value)
{
    DatenBase* data = GetEditDatenPtr();
    // An answer other than 0 from beforePostEditDB refuses the entry: nothing is stored or
    // recalculated, and the refresh below puts the old value back into the control. Otherwise the
    // value is stored first, as postEditDB and Rechnung come after the change.
    if (data && !varname.isEmpty() && data->beforePostEditDB(varname) == 0) {
        data->setValue(varname, value);
        data->postEditDB(varname, 0);
        data->Rechnung();
    }
    // Called also when the entry was refused or there is no data. It runs before the refresh, so
    // what a page changes in the data here is shown at once.
    postEditGui(varname);
    refreshXmlControls();
}

int zWinDialog::postEditGui(const QString&) { return 1; }

// The base ignores links; a page that offers links or action buttons overrides this to act on
// them.
void zWinDialog::slot_doLink(const QString&, const QString&) {}

int zWinDialog::checkNecessaryXml(bool show)
{
    if (!m_xml)
        return 1;
    DatenBase* data = GetEditDatenPtr();
    for (const auto& c : m_xml->controls) {
        // isHidden asks for the control's own state, so an entry hidden by its condition is not
        // demanded, while one on a page that is not on screen yet still is.
        if (c.necessary.isEmpty() || !c.widget || c.widget->isHidden())
            continue;
        QString value;
        // A line edit is asked directly, since a password never reaches the data. Other controls
        // are judged by their variable; without data their value counts as empty.
        if (auto* edit = qobject_cast<QLineEdit*>(c.widget.data()))
            value = edit->text();
        else if (data && !c.varname.isEmpty())
            value = data->getValue(c.varname).getText();
        // Blanks alone do not fill an entry: "  " is treated like no input.
        if (!value.trimmed().isEmpty())
            continue;
        if (show) {
            QorServices::Message::message(this, QStringLiteral("Hinweis"), rs_replaceMacroText(c.necessary));
            c.widget->setFocus();
        }
        // Stops at the first empty entry in the order of the page text, so the user sees one hint
        // at a time.
        return 0;
    }
    return 1;
}

bool zWinDialog::loadResource()
{
    // The dialog has a page resource only with a positive id; one built without a resource id may
    // still call readXml with a text of its own.
    if (m_resId.id() <= 0)
        return false;
    const QByteArray xml = QOR::global::rs_getXmlResourceDll(0)->loadResource(QStringLiteral("XMLRES"), m_resId.id());
    // The bytes are taken as UTF-8. A missing resource ends here, before readXml would log a
    // warning about an empty text.
    return !xml.isEmpty() && readXml(QString::fromUtf8(xml), false) != 0;
}
