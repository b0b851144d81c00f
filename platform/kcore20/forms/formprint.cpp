#include "kcore20/forms/formprint.h"
#include "kcore20/forms/forminstances.h"
#include "kcore20/data/datenbase.h"
#include "kbae20/steuerfelder.h"
#include <QSet>

namespace Forms {

QString officialName(const Form& form, const Page& page, const Field* field)
{
    if (field && !field->official.isEmpty())
        return field->official;
    for (const Page* p = &page; p;) {
        if (!p->official.isEmpty())
            return p->official;
        p = p->parent >= 0 && p->parent < form.pages.size() ? &form.pages[p->parent] : nullptr;
    }
    return form.official.trimmed();
}

QString Sheet::title() const
{
    if (owner == 1)
        return official + QStringLiteral(" – Steuerpflichtige Person");
    if (owner == 2)
        return official + QStringLiteral(" – Ehegatte/Lebenspartner");
    return official;
}

QSet<QString> jointForms(const QVector<const Form*>& forms)
{
    QSet<QString> out;
    for (const Form* form : forms)
        for (const Page& page : form->pages)
            if (page.repeat != Repeat::Person) {
                const QString official = officialName(*form, page);
                if (!official.isEmpty())
                    out.insert(official);
            }
    return out;
}

Sheet sheetOf(const PageNode& node, const QSet<QString>& joint)
{
    Sheet s;
    if (!node.form || !node.page)
        return s;
    s.official = officialName(*node.form, *node.page);
    s.owner = node.page->repeat == Repeat::Person && !joint.contains(s.official) ? node.owner : 3;
    s.year = node.form->year;
    return s;
}

QVector<Sheet> sheets(const QVector<const Form*>& forms, DatenBase* fall)
{
    QVector<Sheet> out;
    const QSet<QString> joint = jointForms(forms);
    for (const Form* form : forms)
        for (const PageNode& pn : pageNodes(*form)) {
            Sheet key = sheetOf(pn, joint);
            if (key.official.isEmpty())
                continue;
            const Context context(fall, pn.elementPath);
            if (!context.holds(form->visible) || !context.holds(pn.visible))
                continue;
            Sheet* sheet = nullptr;
            for (Sheet& s : out)
                if (s.official == key.official && s.owner == key.owner)
                    sheet = &s;
            if (!sheet) {
                out.append(key);
                sheet = &out.last();
            }
            sheet->pages << pn;
        }
    return out;
}

namespace {
bool namesAnyOfficial(const QVector<const Form*>& forms)
{
    for (const Form* form : forms) {
        if (!form->official.trimmed().isEmpty())
            return true;
        for (const Page& p : form->pages) {
            if (!p.official.isEmpty())
                return true;
            for (const Field& f : p.fields)
                if (!f.official.isEmpty())
                    return true;
        }
    }
    return false;
}
} // namespace

QVector<PrintLine> printLines(const QVector<const Form*>& forms, DatenBase* fall, int owner)
{
    QVector<PrintLine> out;
    if (!fall)
        return out;
    const bool onlyOfficial = namesAnyOfficial(forms);
    QSet<QString> seen;
    for (const Form* form : forms)
        for (const PageNode& node : pageNodes(*form)) {
            if (owner != 3 && node.owner != 3 && node.owner != owner)
                continue;
            if (!Context(fall, node.elementPath).holds(node.visible))
                continue;
            const int printOwner = node.page->repeat == Repeat::Person ? node.owner : 3;
            QString heading;   // of the repeated group's instance the next fields belong to
            for (const Row& r : rows(node, fall)) {
                if (r.kind == Row::Heading && r.group)
                    heading = headingText(*node.page, r, fall);
                if (r.kind != Row::FieldRow || !r.exists)
                    continue;
                QString official = officialName(*form, *node.page, r.field);
                if (official.isEmpty()) {
                    if (onlyOfficial)
                        continue;
                    official = form->title;
                }
                const QString path = r.variablePath();
                const QString key = official + QLatin1Char('|') + path;
                if (seen.contains(key))
                    continue;
                const DatenBase* e = fall->GetDB(r.elementPath, true, false, true);
                const DatenTyp v = e ? e->getValue(r.field->name) : DatenTyp();
                if (v.isEmpty() && v.typ() != DatenTyp::Bool)
                    continue;
                // A form's box is printed ticked or not at all.
                if (r.field->type == FieldType::YesNo && !v.toBool())
                    continue;
                seen.insert(key);
                QString text = r.field->valueText(v);
                if (r.field->type == FieldType::Amount)
                    text += QStringLiteral(" €");
                else if (!r.field->shownUnit().isEmpty() && r.field->type != FieldType::Date)
                    text += QLatin1Char(' ') + r.field->shownUnit();
                const QString label = Context(fall, r.elementPath).text(r.field->label);
                QString kennzahl = e ? steuerKennzahl(e->name(), r.field->name) : QString();
                if (kennzahl.isEmpty())
                    kennzahl = r.field->elster;
                PrintLine line;
                line.form = official;
                line.page = r.number > 0 && !heading.isEmpty() ? node.title + QStringLiteral(" – ") + heading : node.title;
                line.zeile = r.field->zeile;
                line.elster = kennzahl;
                line.label = r.number > 0 && heading.isEmpty() ? QStringLiteral("%1 (%2)").arg(label).arg(r.number) : label;
                line.value = text;
                line.variablePath = path;
                line.owner = node.owner;
                line.printOwner = printOwner;
                line.year = form->year;
                out << line;
            }
        }
    return out;
}

QVector<PrintForm> printForms(const QVector<const Form*>& forms, DatenBase* fall, int owner)
{
    QVector<PrintForm> out;
    for (const PrintLine& l : printLines(forms, fall, owner)) {
        PrintForm* target = nullptr;
        for (PrintForm& f : out)
            if (f.name == l.form && f.owner == l.printOwner)
                target = &f;
        if (!target) {
            out.append(PrintForm{l.form, l.year, l.printOwner, {}});
            target = &out.last();
        }
        target->lines << l;
    }
    return out;
}

} // namespace Forms
