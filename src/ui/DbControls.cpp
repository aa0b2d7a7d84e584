#include "ui/DbControls.h"

#include "engine/Dataset.h"
#include "engine/DbError.h"
#include "engine/Field.h"
#include "ui/PromptService.h"
#include "ui/RichText.h"

#include <QCalendarWidget>
#include <QCompleter>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>
#include <QTextBlockFormat>
#include <QTextCursor>

#include <limits>

namespace ui {

namespace {

// What an edit box shows for its field: the field's own text, money with its two
// decimals but without the currency sign, so that it can be typed over.
QString editText(const engine::Field& f)
{
    if (f.isNull())
        return QString();
    if (f.type() == engine::FieldType::Money) {
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(f.asFloat(), 'f', 2);
    }
    return f.asString();
}

// How a control follows its link: unbound controls are left as the window made them.
bool bound(const FieldLink& link)
{
    return link.dataset() != nullptr;
}

}  // namespace

void LinkState::setEnabledByLink(QWidget* w, bool enabled)
{
    if (!enabled && w->isEnabled()) {
        w->setEnabled(false);
        m_disabled = true;
    } else if (enabled && m_disabled) {
        w->setEnabled(true);
        m_disabled = false;
    }
}

// ------------------------------------------------------------------ DbLineEdit

DbLineEdit::DbLineEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::reload, this, &DbLineEdit::load);
    connect(this, &QLineEdit::textEdited, this, &DbLineEdit::edited);
    connect(this, &QLineEdit::editingFinished, this, &DbLineEdit::commit);
    m_link->setCommitter([this] { commit(); });
}

void DbLineEdit::bind(engine::Dataset* dataset, const QString& field)
{
    m_link->bind(dataset, field);
}

bool DbLineEdit::textual() const
{
    const engine::Field* f = m_link->field();
    return f && engine::isTextual(f->type());
}

void DbLineEdit::load()
{
    if (!bound(*m_link)) {
        m_state.setEnabledByLink(this, true);
        return;
    }
    const bool has = m_link->hasRecord();
    m_state.setEnabledByLink(this, has);
    m_state.setReadOnlyByLink(has && !m_link->canWrite(), isReadOnly(), [this](bool on) { setReadOnly(on); });
    const engine::Field* f = m_link->field();
    if (f && f->type() == engine::FieldType::Text && f->size() > 0)
        setMaxLength(f->size());
    const QString shown = has ? editText(*f) : QString();
    if (shown != text())
        setText(shown);  // only when different, so the cursor stays where the user left it
    setModified(false);
}

void DbLineEdit::edited(const QString& typed)
{
    if (m_upperCase) {
        const QString upper = typed.toUpper();
        if (upper != typed) {
            const int at = cursorPosition();
            setText(upper);
            setCursorPosition(at);
            setModified(true);
        }
    }
    // A text is a valid value at every keystroke: it goes into the record at once, so a
    // move of the record (which posts) keeps it even if the box never lost the focus.
    if (bound(*m_link) && textual()) {
        const QString value = text();
        m_link->stage([&value](engine::Field& f) { setFieldText(f, value); });
    }
}

void DbLineEdit::commit()
{
    if (!bound(*m_link))
        return;
    if (textual()) {
        m_link->finish();
    } else if (isModified()) {
        // Numbers and dates are whole only when the user is done typing.
        const QString value = text();
        m_link->write([&value](engine::Field& f) { setFieldText(f, value); });
    }
    setModified(false);
}

// ------------------------------------------------------------------ DbMemo

DbMemo::DbMemo(QWidget* parent) : QTextEdit(parent), m_link(new FieldLink(this))
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    connect(m_link, &FieldLink::reload, this, &DbMemo::load);
    connect(this, &QTextEdit::textChanged, this, &DbMemo::changed);
    m_link->setCommitter([this] { commit(); });
}

void DbMemo::bind(engine::Dataset* dataset, const QString& field)
{
    m_link->bind(dataset, field);
}

void DbMemo::setRichText(bool on)
{
    m_rich = on;
    setAcceptRichText(on);
    load();
}

void DbMemo::setParagraphAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    m_aligned = true;
    const bool was = m_loading;
    m_loading = true;
    applyAlignment();
    m_loading = was;
}

void DbMemo::applyAlignment()
{
    if (!m_aligned)
        return;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(m_alignment);
    all.mergeBlockFormat(format);
}

QString DbMemo::storedText() const
{
    if (!m_rich)
        return toPlainText();
    return toPlainText().trimmed().isEmpty() ? QString() : toHtml();
}

void DbMemo::load()
{
    if (!bound(*m_link)) {
        m_state.setEnabledByLink(this, true);
        return;
    }
    const bool has = m_link->hasRecord();
    m_state.setEnabledByLink(this, has);
    m_state.setReadOnlyByLink(has && !m_link->canWrite(), isReadOnly(), [this](bool on) { setReadOnly(on); });
    const QString value = has ? m_link->field()->asString() : QString();
    const QString shown = m_rich ? value : richTextToPlain(value);
    if (shown == storedText() && has)
        return;  // what the user just stored: leave the cursor alone
    m_loading = true;
    if (m_rich)
        loadMemoText(*document(), value);
    else
        setPlainText(shown);
    applyAlignment();
    document()->setModified(false);
    m_loading = false;
}

void DbMemo::changed()
{
    if (m_loading || !bound(*m_link) || !m_link->hasRecord())
        return;
    const QString value = storedText();
    m_link->stage([&value](engine::Field& f) { setFieldText(f, value); });
}

void DbMemo::commit()
{
    if (bound(*m_link))
        m_link->finish();
}

void DbMemo::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)  // its own context menu is not leaving it
        commit();
}

// ------------------------------------------------------------------ DbCheckBox

DbCheckBox::DbCheckBox(QWidget* parent) : QCheckBox(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::reload, this, &DbCheckBox::load);
    connect(this, &QCheckBox::clicked, this, &DbCheckBox::clickedByUser);
}

void DbCheckBox::bind(engine::Dataset* dataset, const QString& field)
{
    m_link->bind(dataset, field);
}

void DbCheckBox::load()
{
    if (!bound(*m_link)) {
        m_state.setEnabledByLink(this, true);
        return;
    }
    const bool has = m_link->hasRecord();
    m_state.setEnabledByLink(this, has && m_link->canWrite());
    const QSignalBlocker quiet(this);
    setChecked(has && m_link->field()->asBoolean());
}

void DbCheckBox::clickedByUser(bool checked)
{
    if (bound(*m_link))
        m_link->write([checked](engine::Field& f) { f.setAsBoolean(checked); });
}

// ------------------------------------------------------------------ DbDateEdit

DbDateEdit::DbDateEdit(QWidget* parent) : QDateEdit(parent), m_link(new FieldLink(this))
{
    // The lowest date stands for "no date" and shows as a blank box.
    setMinimumDate(QDate(1752, 9, 14));
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
    m_loading = true;
    setDate(minimumDate());
    m_loading = false;
    connect(m_link, &FieldLink::reload, this, &DbDateEdit::load);
    connect(this, &QDateEdit::dateChanged, this, &DbDateEdit::changedByUser);
    connect(this, &QDateEdit::editingFinished, this, &DbDateEdit::commit);
    // A pick in the calendar ends the edit; queued, so that the pick reaches the box first.
    connect(calendarWidget(), &QCalendarWidget::clicked, this, &DbDateEdit::commit, Qt::QueuedConnection);
    connect(calendarWidget(), &QCalendarWidget::activated, this, &DbDateEdit::commit, Qt::QueuedConnection);
    m_link->setCommitter([this] { commit(); });
}

void DbDateEdit::bind(engine::Dataset* dataset, const QString& field)
{
    m_link->bind(dataset, field);
}

void DbDateEdit::show(const QDate& d)
{
    setDate(d.isValid() && d > minimumDate() ? d : minimumDate());
}

void DbDateEdit::setValue(const QDate& d)
{
    show(d);
    commit();
}

void DbDateEdit::load()
{
    if (!bound(*m_link)) {
        m_state.setEnabledByLink(this, true);
        return;
    }
    const bool has = m_link->hasRecord();
    m_state.setEnabledByLink(this, has);
    m_state.setReadOnlyByLink(has && !m_link->canWrite(), isReadOnly(), [this](bool on) { setReadOnly(on); });
    m_loading = true;
    show(has ? m_link->field()->asDate() : QDate());
    m_loading = false;
}

void DbDateEdit::changedByUser()
{
    if (m_loading || !bound(*m_link) || !m_link->hasRecord())
        return;
    const QDate d = value();
    m_link->stage([&d](engine::Field& f) { f.setAsDate(d); });
}

void DbDateEdit::commit()
{
    if (bound(*m_link))
        m_link->finish();
}

void DbDateEdit::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !isReadOnly()) {
        const QLineEdit* line = lineEdit();
        if (isEmpty() || line->selectedText().size() == line->text().size()) {
            show(QDate());
            event->accept();
            return;
        }
    }
    if (isEmpty() && !isReadOnly() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        // Typing into an empty box starts from today, not from the "no date" date.
        show(QDate::currentDate());
        setCurrentSectionIndex(0);
        setSelectedSection(sectionAt(0));
    }
    QDateEdit::keyPressEvent(event);
}

void DbDateEdit::mousePressEvent(QMouseEvent* event)
{
    const bool wasEmpty = isEmpty();
    QDateEdit::mousePressEvent(event);
    // An empty box opens its calendar on this month, not on the "no date" date; only the
    // page turns, so nothing is picked until the user clicks a day.
    if (wasEmpty && calendarPopup()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

void DbDateEdit::focusOutEvent(QFocusEvent* event)
{
    QDateEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)  // the calendar pop-up is still this box
        commit();
}

void DbDateEdit::stepBy(int steps)
{
    if (isEmpty()) {
        show(QDate::currentDate());  // stepping from no date starts at today
        return;
    }
    QDateEdit::stepBy(steps);
}

// ------------------------------------------------------------------ spin boxes

DbSpinBox::DbSpinBox(QWidget* parent) : QSpinBox(parent), m_link(new FieldLink(this))
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    connect(m_link, &FieldLink::reload, this, &DbSpinBox::load);
    connect(this, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_loading && bound(*m_link) && m_link->hasRecord())
            m_link->stage([v](engine::Field& f) { f.setAsInteger(v); });
    });
    connect(this, &QSpinBox::editingFinished, this, &DbSpinBox::commit);
    m_link->setCommitter([this] { commit(); });
}

void DbSpinBox::bind(engine::Dataset* dataset, const QString& field)
{
    m_link->bind(dataset, field);
}

void DbSpinBox::load()
{
    if (!bound(*m_link)) {
        m_state.setEnabledByLink(this, true);
        return;
    }
    const bool has = m_link->hasRecord();
    m_state.setEnabledByLink(this, has);
    m_state.setReadOnlyByLink(has && !m_link->canWrite(), isReadOnly(), [this](bool on) { setReadOnly(on); });
    m_loading = true;
    setValue(has ? m_link->field()->asInteger() : 0);
    m_loading = false;
}

void DbSpinBox::commit()
{
    if (bound(*m_link))
        m_link->finish();
}

DbDoubleSpinBox::DbDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent), m_link(new FieldLink(this))
{
    setDecimals(2);
    setRange(-1e12, 1e12);
    connect(m_link, &FieldLink::reload, this, &DbDoubleSpinBox::load);
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_loading && bound(*m_link) && m_link->hasRecord())
            m_link->stage([v](engine::Field& f) { f.setAsFloat(v); });
    });
    connect(this, &QDoubleSpinBox::editingFinished, this, &DbDoubleSpinBox::commit);
    m_link->setCommitter([this] { commit(); });
}

void DbDoubleSpinBox::bind(engine::Dataset* dataset, const QString& field)
{
    m_link->bind(dataset, field);
}

void DbDoubleSpinBox::load()
{
    if (!bound(*m_link)) {
        m_state.setEnabledByLink(this, true);
        return;
    }
    const bool has = m_link->hasRecord();
    m_state.setEnabledByLink(this, has);
    m_state.setReadOnlyByLink(has && !m_link->canWrite(), isReadOnly(), [this](bool on) { setReadOnly(on); });
    m_loading = true;
    setValue(has ? m_link->field()->asFloat() : 0.0);
    m_loading = false;
}

void DbDoubleSpinBox::commit()
{
    if (bound(*m_link))
        m_link->finish();
}

// ------------------------------------------------------------------ DbLookupCombo

DbLookupCombo::DbLookupCombo(QWidget* parent) : QComboBox(parent), m_link(new FieldLink(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    connect(m_link, &FieldLink::reload, this, &DbLookupCombo::load);
    connect(this, &QComboBox::activated, this, &DbLookupCombo::picked);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &DbLookupCombo::typed);
    m_link->setCommitter([this] { commit(); });
}

void DbLookupCombo::bind(engine::Dataset* dataset, const QString& field)
{
    m_link->bind(dataset, field);
}

void DbLookupCombo::setLookup(engine::Dataset* lookup, const QString& listField, const QString& keyField)
{
    for (const auto& c : std::as_const(m_lookupConnections))
        disconnect(c);
    m_lookupConnections.clear();
    m_lookup = lookup;
    m_listField = listField;
    m_keyField = keyField;
    if (lookup) {
        if (lookup->fieldCount() > 0) {
            lookup->fieldByName(listField);  // a misspelt name fails here, naming the view
            if (!keyField.isEmpty())
                lookup->fieldByName(keyField);
        }
        m_lookupConnections << connect(lookup, &engine::Dataset::layoutChanged, this, &DbLookupCombo::fillList)
                            << connect(lookup, &QObject::destroyed, this, &DbLookupCombo::fillList);
    }
    fillList();
}

void DbLookupCombo::fillList()
{
    {
        const QSignalBlocker quiet(this);
        clear();
        if (m_lookup && m_lookup->isActive()) {
            const int listIndex = m_lookup->fieldIndex(m_listField);
            const int keyIndex = m_keyField.isEmpty() ? -1 : m_lookup->fieldIndex(m_keyField);
            const int rows = m_lookup->recordCount();
            QStringList texts;
            texts.reserve(rows);
            // Item i is row i of the look-up view, so a pick can move the view there.
            for (int row = 0; row < rows; ++row) {
                const QVariant text = m_lookup->valueAt(row, listIndex);
                addItem(text.isNull() ? QString() : text.toString(),
                        keyIndex < 0 ? QVariant() : m_lookup->valueAt(row, keyIndex));
            }
        }
    }
    load();
}

QVariant DbLookupCombo::keyOf(int index) const
{
    return itemData(index);
}

int DbLookupCombo::findItem(const QString& text) const
{
    return findText(text, Qt::MatchFixedString);  // letter case ignored
}

void DbLookupCombo::setListOnly(bool on)
{
    m_listOnly = on;
    applyEditable();
}

void DbLookupCombo::setReadOnly(bool on)
{
    m_readOnly = on;
    applyEditable();
}

void DbLookupCombo::applyEditable()
{
    const bool fieldLocked = bound(*m_link) && m_link->hasRecord() && !m_link->canWrite();
    lineEdit()->setReadOnly(m_listOnly || m_readOnly || fieldLocked);
}

void DbLookupCombo::showPopup()
{
    if (m_readOnly || (bound(*m_link) && m_link->hasRecord() && !m_link->canWrite()))
        return;
    QComboBox::showPopup();
}

void DbLookupCombo::load()
{
    applyEditable();
    if (!bound(*m_link)) {
        m_state.setEnabledByLink(this, true);
        return;
    }
    const bool has = m_link->hasRecord();
    m_state.setEnabledByLink(this, has);
    m_loading = true;
    const QSignalBlocker quiet(this);
    QString shown;
    int index = -1;
    if (has) {
        const engine::Field* f = m_link->field();
        if (m_keyField.isEmpty()) {
            shown = f->asString();
            index = findItem(shown);
        } else if (!f->isNull()) {
            index = findData(f->value());
            if (index < 0)  // keys compare as texts when their types differ
                index = findData(f->asString());
            shown = index >= 0 ? itemText(index) : f->asString();
        }
    }
    setCurrentIndex(index);
    setEditText(shown);  // the stored text itself, even when it is no longer in the list
    m_shown = shown;
    m_loading = false;
}

void DbLookupCombo::moveLookupTo(int index)
{
    if (!m_lookup || !m_lookup->isActive() || index < 0 || index >= m_lookup->recordCount()
        || m_lookup->recNo() == index)
        return;
    try {
        m_lookup->moveTo(index);
    } catch (const engine::DbError& e) {
        showError(e.message());
    }
}

void DbLookupCombo::picked(int index)
{
    if (m_loading || index < 0)
        return;
    if (m_readOnly) {
        load();
        return;
    }
    // The look-up view stands on the picked row, for the window to read the rest of it.
    moveLookupTo(index);
    if (!bound(*m_link))
        return;
    const QVariant value = m_keyField.isEmpty() ? QVariant(itemText(index)) : keyOf(index);
    m_link->write([&value](engine::Field& f) { f.setValue(value); });
}

void DbLookupCombo::typed()
{
    if (m_loading || !bound(*m_link) || !m_link->hasRecord() || lineEdit()->isReadOnly())
        return;
    const QString text = currentText();
    if (text == m_shown)
        return;
    const int index = findItem(text);
    if (!m_keyField.isEmpty()) {
        // A key comes only with an item of the list; any other text puts back the stored one.
        if (index < 0)
            load();
        else
            picked(index);
        return;
    }
    moveLookupTo(index);
    m_link->write([&text](engine::Field& f) { setFieldText(f, text); });
}

void DbLookupCombo::commit()
{
    typed();
    m_link->finish();
}

}  // namespace ui
