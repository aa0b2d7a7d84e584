#pragma once
// Data-aware controls: standard widgets bound to one field of a dataset's current record.
//
// Each has the (QWidget* parent) constructor, so a window's .ui file places it as a
// promoted widget, and the window binds it in code:
//     ui->NameDBEdit->bind(orderDM.OrderHeadTable, "Name");
// A control shows its field whenever the record moves or changes, is disabled while there
// is no record (dataset closed or empty), and is read-only where the field or dataset
// cannot be written. What the user changes goes into the record as it is typed where every
// text is a valid value (texts, memos, check boxes, dates, spin boxes) and when the user
// is done with the control otherwise (numbers and dates typed into a line edit); the record
// is posted when the user is done with the control (Enter, leaving it, a click, a pick),
// unless setWriteBack(WriteBack::KeepEditing) leaves it in edit state for the window.
// A typed value the field does not take is reported with the engine's message and the
// control shows the stored value again.

#include "ui/FieldLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>

namespace ui {

// Remembers what the link itself switched off (enabled, read-only) so that it switches
// back on only that, never what the window set.
class LinkState {
public:
    // Enables or disables `w` for the link; the window's own setEnabled(false) stands.
    void setEnabledByLink(QWidget* w, bool enabled);
    bool disabledByLink() const { return m_disabled; }
    // The same for a read-only property, through the given setter.
    template <typename Setter>
    void setReadOnlyByLink(bool readOnly, bool currentlyReadOnly, Setter set)
    {
        if (readOnly && !currentlyReadOnly) {
            set(true);
            m_readOnly = true;
        } else if (!readOnly && m_readOnly) {
            set(false);
            m_readOnly = false;
        }
    }

private:
    bool m_disabled = false;
    bool m_readOnly = false;
};

// A one-line text box on a field of any type; numbers and dates are typed in the
// workstation's formats.
class DbLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbLineEdit(QWidget* parent = nullptr);

    void bind(engine::Dataset* dataset, const QString& field);
    FieldLink& link() const { return *m_link; }
    void setWriteBack(WriteBack policy) { m_link->setWriteBack(policy); }
    // Typed letters become capitals (codes and descriptions kept in upper case).
    void setUpperCase(bool on) { m_upperCase = on; }
    bool upperCase() const { return m_upperCase; }
    // Writes what was typed and not written yet.
    void commit();

private:
    void load();
    void edited(const QString& text);
    bool textual() const;

    FieldLink* m_link;
    LinkState m_state;
    bool m_upperCase = false;
};

// A multi-line text box on a memo (or text) field. In rich-text mode the memo holds rich
// text (HTML) and plain text is read as such; in plain mode rich text is shown and stored
// as its plain text.
class DbMemo : public QTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);

    void bind(engine::Dataset* dataset, const QString& field);
    FieldLink& link() const { return *m_link; }
    void setWriteBack(WriteBack policy) { m_link->setWriteBack(policy); }
    void setRichText(bool on);
    bool isRichText() const { return m_rich; }
    // Alignment of every paragraph (a centred inscription); kept across reloads.
    void setParagraphAlignment(Qt::Alignment alignment);
    // The text as the field would store it: HTML in rich mode, empty when nothing is typed.
    QString storedText() const;
    void commit();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void load();
    void changed();
    void applyAlignment();

    FieldLink* m_link;
    LinkState m_state;
    bool m_rich = false;
    bool m_loading = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_aligned = false;
};

// A check box on a logical field; an empty logical shows unticked. A click posts.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget* parent = nullptr);

    void bind(engine::Dataset* dataset, const QString& field);
    FieldLink& link() const { return *m_link; }
    void setWriteBack(WriteBack policy) { m_link->setWriteBack(policy); }

private:
    void load();
    void clickedByUser(bool checked);

    FieldLink* m_link;
    LinkState m_state;
};

// A date picker (with a calendar pop-up) on a date field, with an empty state: an empty
// field shows a blank box; Delete or Backspace over the whole text empties it.
class DbDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);

    void bind(engine::Dataset* dataset, const QString& field);
    FieldLink& link() const { return *m_link; }
    void setWriteBack(WriteBack policy) { m_link->setWriteBack(policy); }

    bool isEmpty() const { return date() == minimumDate(); }
    // The date shown, invalid when the box is empty.
    QDate value() const { return isEmpty() ? QDate() : date(); }
    // Shows a date (an invalid one empties the box) as if the user had picked it.
    void setValue(const QDate& date);
    void commit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void stepBy(int steps) override;
    // Tab leaves the box, as it leaves every other box; the day, month and year are
    // reached with the arrow keys.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    void load();
    void show(const QDate& date);
    void changedByUser();

    FieldLink* m_link;
    LinkState m_state;
    bool m_loading = false;
};

// Spin boxes on integer and number fields; an empty field shows 0.
class DbSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit DbSpinBox(QWidget* parent = nullptr);

    void bind(engine::Dataset* dataset, const QString& field);
    FieldLink& link() const { return *m_link; }
    void setWriteBack(WriteBack policy) { m_link->setWriteBack(policy); }
    void commit();

private:
    void load();

    FieldLink* m_link;
    LinkState m_state;
    bool m_loading = false;
};

class DbDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DbDoubleSpinBox(QWidget* parent = nullptr);  // two decimals

    void bind(engine::Dataset* dataset, const QString& field);
    FieldLink& link() const { return *m_link; }
    void setWriteBack(WriteBack policy) { m_link->setWriteBack(policy); }
    void commit();

private:
    void load();

    FieldLink* m_link;
    LinkState m_state;
    bool m_loading = false;
};

// A drop-down whose list is one field of a look-up dataset (the places of Locations.db),
// bound to a field of the record (the order's Location). Picking an item writes its text,
// or with a key field the item's key, into the bound field and moves the look-up dataset
// to the picked row (so a window reads the rest of that row). The box shows the bound
// field's text even when it is no longer in the list. Typed text is written too, unless
// the box is list-only; with a key field a typed text must name an item of the list.
// Without bind() it is a plain look-up list whose pick the window handles (activated()).
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget* parent = nullptr);

    void bind(engine::Dataset* dataset, const QString& field);
    FieldLink& link() const { return *m_link; }
    void setWriteBack(WriteBack policy) { m_link->setWriteBack(policy); }

    // The list: `listField` of every row of `lookup`, in its order; filled again whenever
    // its rows change. With `keyField`, the bound field holds that field's value.
    void setLookup(engine::Dataset* lookup, const QString& listField, const QString& keyField = {});
    engine::Dataset* lookup() const { return m_lookup; }

    // Only items of the list may be chosen (no typing).
    void setListOnly(bool on);
    bool isListOnly() const { return m_listOnly; }
    // Neither typing nor the drop-down list; the text stays readable.
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    // The list row of an item text (letter case ignored), or -1.
    int findItem(const QString& text) const;
    void commit();

    void showPopup() override;

private:
    void load();
    void fillList();
    void picked(int index);
    void typed();
    void applyEditable();
    QVariant keyOf(int index) const;
    void moveLookupTo(int index);

    FieldLink* m_link;
    LinkState m_state;
    QPointer<engine::Dataset> m_lookup;
    QString m_listField;
    QString m_keyField;
    QString m_shown;  // the text load() put in the box
    QList<QMetaObject::Connection> m_lookupConnections;
    bool m_listOnly = false;
    bool m_readOnly = false;
    bool m_loading = false;
};

}  // namespace ui
