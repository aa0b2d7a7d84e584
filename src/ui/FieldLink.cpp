#include "ui/FieldLink.h"

#include "engine/Dataset.h"
#include "engine/DbError.h"
#include "engine/Field.h"
#include "ui/PromptService.h"

#include <QGuiApplication>
#include <QWidget>

namespace ui {

namespace {

// Our own change of the record is not news to the control that made it.
class WritingGuard {
public:
    explicit WritingGuard(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~WritingGuard() { m_flag = m_before; }

private:
    bool& m_flag;
    bool m_before;
};

}  // namespace

FieldLink::FieldLink(QWidget* control) : QObject(control) {}

void FieldLink::bind(engine::Dataset* dataset, const QString& field)
{
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_staged = m_startedEdit = false;
    m_dataset = dataset;
    m_fieldName = field;
    if (dataset) {
        // The field list may still change before the view opens; a name that is not there
        // once fields exist is a mistake in the window.
        if (dataset->fieldCount() > 0 && !dataset->findField(field))
            dataset->fieldByName(field);  // throws, naming the view and the field
        const auto moved = [this] {
            if (m_writing)
                return;
            if (m_dataset && !m_dataset->isEditing())
                m_staged = m_startedEdit = false;  // stored or cancelled by someone
            emit reload();
        };
        m_connections << connect(dataset, &engine::Dataset::currentChanged, this, moved)
                      << connect(dataset, &engine::Dataset::stateChanged, this, moved)
                      << connect(dataset, &engine::Dataset::fieldChanged, this, &FieldLink::fieldChangedAt)
                      << connect(dataset, &QObject::destroyed, this, [this] { emit reload(); });
    }
    emit reload();
}

engine::Field* FieldLink::field() const
{
    return m_dataset ? m_dataset->findField(m_fieldName) : nullptr;
}

bool FieldLink::hasRecord() const
{
    if (!m_dataset || !m_dataset->isActive() || !field())
        return false;
    return m_dataset->state() == engine::DatasetState::Insert || m_dataset->recordCount() > 0;
}

bool FieldLink::canWrite() const
{
    const engine::Field* f = field();
    return hasRecord() && !f->isReadOnly() && m_dataset->canModify();
}

void FieldLink::fieldChangedAt(int index)
{
    const engine::Field* f = field();
    if (!m_writing && f && f->index() == index)
        emit reload();
}

void FieldLink::failed(const QString& message)
{
    showError(message);
}

bool FieldLink::stage(const std::function<void(engine::Field&)>& assign)
{
    engine::Field* f = field();
    if (!f || !canWrite())
        return false;
    engine::Dataset& ds = *m_dataset;
    try {
        WritingGuard guard(m_writing);
        if (!ds.isEditing()) {
            ds.edit();
            m_startedEdit = true;
        }
        assign(*f);
        m_staged = true;
        return true;
    } catch (const engine::DbError& e) {
        // The engine refused the value before it reached the record; put the record
        // back as it was when this link opened it, so nothing is stored.
        if (m_startedEdit && m_dataset && m_dataset->isEditing() && !m_dataset->isModified()) {
            WritingGuard guard(m_writing);
            m_dataset->cancel();
            m_staged = m_startedEdit = false;
        }
        failed(e.message());
        emit reload();
        return false;
    }
}

bool FieldLink::finish()
{
    if (!m_staged)
        return true;
    const bool started = m_startedEdit;
    m_staged = m_startedEdit = false;
    if (m_writeBack == WriteBack::KeepEditing || !m_dataset || !m_dataset->isEditing())
        return true;
    try {
        m_dataset->post();
        return true;
    } catch (const engine::DbError& e) {
        // Not stored: the record goes back to what is stored when the edit was ours,
        // and stays in edit state for the window otherwise.
        if (started && m_dataset && m_dataset->isEditing())
            m_dataset->cancel();
        failed(e.message());
        emit reload();
        return false;
    }
}

bool FieldLink::write(const std::function<void(engine::Field&)>& assign)
{
    return stage(assign) && finish();
}

void FieldLink::commit()
{
    if (m_commit)
        m_commit();
}

void setFieldText(engine::Field& field, const QString& typed)
{
    // A NUL character pasted into a box is invisible and no database stores it: it is
    // dropped here rather than refused when the record is saved. So is half of a
    // character outside the Basic Multilingual Plane, which a box cuts in two when a
    // pasted text is longer than the box takes.
    QString text;
    text.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate()) {
            text += c;
            text += typed[++i];
        } else if (!c.isSurrogate() && c != QChar::Null) {
            text += c;
        }
    }
    if (text.isEmpty())
        field.clear();
    else
        field.setAsString(text);
}

void commitEdits(QWidget* root)
{
    if (!root)
        return;
    for (FieldLink* link : root->findChildren<FieldLink*>())
        link->commit();
}

}  // namespace ui
