#include "kcore20/text/xmlwriter.h"
#include <QIODevice>
#include <QTextCodec>

XmlWriter::XmlWriter(QIODevice* device, QTextCodec* codec) : m_out(device)
{
    m_out.setCodec(codec ? codec : QTextCodec::codecForName("UTF-8"));
}

XmlWriter::~XmlWriter() { m_out.flush(); }

QString XmlWriter::escape(const QString& text)
{
    QString s = text.toHtmlEscaped();
    s.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return s;
}

QString XmlWriter::attributes(const AttrMap& attrs)
{
    QString s;
    for (auto it = attrs.cbegin(); it != attrs.cend(); ++it)
        s += QStringLiteral(" %1=\"%2\"").arg(it.key(), escape(it.value()));
    return s;
}

void XmlWriter::indent()
{
    if (m_autoNewLine)
        m_out << QString(2 * m_depth, QLatin1Char(' '));
}

void XmlWriter::endLine()
{
    if (m_autoNewLine)
        m_out << '\n';
}

void XmlWriter::writeRaw(const QString& text)
{
    m_out << text;
    endLine();
}

void XmlWriter::writeTaggedString(const QString& name, const QString& text, const AttrMap& attrs)
{
    indent();
    m_out << '<' << name << attributes(attrs) << '>' << escape(text) << "</" << name << '>';
    endLine();
}

void XmlWriter::writeOpenTag(const QString& name, const AttrMap& attrs)
{
    indent();
    m_out << '<' << name << attributes(attrs) << '>';
    endLine();
    ++m_depth;
}

void XmlWriter::writeCloseTag(const QString& name)
{
    if (m_depth > 0)
        --m_depth;
    indent();
    m_out << "</" << name << '>';
    endLine();
}
