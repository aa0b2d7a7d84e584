#include "extras/InscriptionPhrases.h"

#include "data/Catalogue.h"
#include "data/Numbering.h"
#include "engine/Filter.h"
#include "engine/TableView.h"

namespace extras {

namespace {

const QString kTable = QStringLiteral("Inscriptions.DB");

void setRow(engine::TableView& rows, const QString& code, PhraseType type, const QString& text)
{
    rows.fieldByName(QStringLiteral("OC")).setAsString(code);
    rows.fieldByName(QStringLiteral("Position")).setAsString(InscriptionPhrases::position(type));
    rows.fieldByName(QStringLiteral("Type")).setAsString(InscriptionPhrases::typeCode(type));
    rows.fieldByName(QStringLiteral("Text")).setAsString(text);
}

void appendRow(engine::TableView& rows, const QString& code, PhraseType type, const QString& text)
{
    rows.append();
    setRow(rows, code, type, text);
    rows.post();
}

}  // namespace

InscriptionPhrases::InscriptionPhrases(std::shared_ptr<engine::Connection> connection)
    : m_connection(std::move(connection))
{
}

QString InscriptionPhrases::typeCode(PhraseType type)
{
    switch (type) {
    case PhraseType::Header: return QStringLiteral("H");
    case PhraseType::OneLine: return QStringLiteral("O");
    case PhraseType::TwoLine: return QStringLiteral("T");
    case PhraseType::Children: return QStringLiteral("C");
    }
    return QStringLiteral("H");
}

PhraseType InscriptionPhrases::typeFromCode(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    if (c == QLatin1String("O"))
        return PhraseType::OneLine;
    if (c == QLatin1String("T"))
        return PhraseType::TwoLine;
    if (c == QLatin1String("C"))
        return PhraseType::Children;
    return PhraseType::Header;
}

QString InscriptionPhrases::position(PhraseType type)
{
    return type == PhraseType::Header ? QStringLiteral("Head") : QStringLiteral("Body");
}

QString InscriptionPhrases::nextCode()
{
    engine::TableView rows(m_connection, data::tableDef(kTable));
    rows.open();
    const int oc = rows.fieldIndex(QStringLiteral("OC"));
    int highest = 0;
    for (int row = 0; row < rows.recordCount(); ++row) {
        bool ok = false;
        const int n = rows.valueAt(row, oc).toString().trimmed().toInt(&ok);
        if (ok && n > highest)
            highest = n;
    }
    return data::Numbering::catalogueCode(highest + 1);
}

QString InscriptionPhrases::add(const Phrase& phrase)
{
    engine::Transaction transaction(*m_connection);
    // Two workstations adding a phrase at once must not both take the same code.
    data::Numbering::lockNumbering(*m_connection, kTable);
    const QString code = nextCode();
    engine::TableView rows(m_connection, data::tableDef(kTable));
    rows.open();
    appendRow(rows, code, phrase.type, phrase.line1);
    if (phrase.type == PhraseType::TwoLine)
        appendRow(rows, code, phrase.type, phrase.line2);
    transaction.commit();
    return code;
}

void InscriptionPhrases::change(const QString& code, const Phrase& phrase)
{
    engine::Transaction transaction(*m_connection);
    engine::TableView rows(m_connection, data::tableDef(kTable));
    rows.setFilter(QStringLiteral("OC=") + engine::quoteFilterValue(code));
    rows.setFiltered(true);
    rows.setIndexFieldNames(QStringLiteral("Index"));
    rows.open();
    const QStringList lines = phrase.type == PhraseType::TwoLine ? QStringList{phrase.line1, phrase.line2}
                                                                 : QStringList{phrase.line1};
    // The rows are found by their keys before any is changed, line 1 first.
    std::vector<qint64> ids;
    for (int row = 0; row < rows.recordCount(); ++row)
        ids.push_back(rows.rowIdAt(row));
    for (int i = 0; i < lines.size(); ++i) {
        if (i < int(ids.size()) && rows.gotoRowId(ids[size_t(i)])) {
            rows.edit();
            setRow(rows, code, phrase.type, lines[i]);
            rows.post();
        } else {
            appendRow(rows, code, phrase.type, lines[i]);
        }
    }
    // A phrase that is no longer two lines loses its second row.
    for (size_t i = size_t(lines.size()); i < ids.size(); ++i)
        if (rows.gotoRowId(ids[i]))
            rows.deleteRecord();
    transaction.commit();
}

}  // namespace extras
