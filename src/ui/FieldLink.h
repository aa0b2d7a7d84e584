#pragma once
// The tie between one control and one field of a dataset's current record.
//
// Every data-aware control of the kit (DbLineEdit, DbMemo, DbCheckBox, DbDateEdit,
// DbSpinBox, DbDoubleSpinBox, DbLookupCombo) owns one FieldLink. The link
//  - tells its control to show the field again whenever the record moves, its values or
//    its state change, or the dataset opens or closes;
//  - knows whether there is a record to show and whether the field may be written;
//  - writes a value the way every control writes: put the dataset in edit state, set the
//    field, and (unless the control is told to leave the record in edit state) post.
// A value the field does not take (letters in a money box) is reported with the engine's
// own message through the prompt service; the record is put back as it was and nothing
// is stored.

#include "engine/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;


namespace ui {

enum class WriteBack {
    PostAtOnce,   // the record is stored as soon as the user is done with the control
    KeepEditing,  // the value goes into the record, which stays in edit state for the window to post
};

class FieldLink : public QObject {
    Q_OBJECT
public:
    // The link lives as a child of its control.
    explicit FieldLink(QWidget* control);

    // Binds to `field` of `dataset` (nullptr unbinds). Throws engine::DbError when the
    // dataset has fields and none of that name, so a misspelt binding fails at once.
    void bind(engine::Dataset* dataset, const QString& field);
    engine::Dataset* dataset() const { return m_dataset; }
    QString fieldName() const { return m_fieldName; }
    // The bound field, or nullptr when unbound or the dataset has no such field.
    engine::Field* field() const;

    // The dataset is open and stands on a record (or is inserting one).
    bool hasRecord() const;
    // A record is there and the field may be changed in it.
    bool canWrite() const;

    void setWriteBack(WriteBack policy) { m_writeBack = policy; }
    WriteBack writeBack() const { return m_writeBack; }

    // Puts a value into the record buffer (edit state first) without storing it yet.
    // Answers false, after reporting the engine's message and restoring the record,
    // when the field does not take the value.
    bool stage(const std::function<void(engine::Field&)>& assign);
    // Stores what stage() put into the record, when the policy posts at once.
    bool finish();
    // stage() then finish().
    bool write(const std::function<void(engine::Field&)>& assign);
    // Whether this link has put a value into the record that is not stored yet.
    bool hasStaged() const { return m_staged; }

    // Set by the control: writes what the user typed and has not been written yet.
    void setCommitter(std::function<void()> commit) { m_commit = std::move(commit); }
    void commit();

signals:
    // The control shows the field again (and enables itself as hasRecord() says).
    void reload();

private:
    void fieldChangedAt(int index);
    void failed(const QString& message);

    QPointer<engine::Dataset> m_dataset;
    QString m_fieldName;
    WriteBack m_writeBack = WriteBack::PostAtOnce;
    bool m_staged = false;        // this link put a value into the record buffer
    bool m_startedEdit = false;   // ... and put the dataset into edit state to do so
    bool m_writing = false;       // our own field change is not an outside change
    std::function<void()> m_commit;
    QList<QMetaObject::Connection> m_connections;
};

// Sets a field from text as the user typed it; an empty text empties the field (rather
// than storing an empty string), as clearing a box means "no value". NUL characters and
// halves of a character cut in two are removed.
void setFieldText(engine::Field& field, const QString& text);

// Writes what the user typed in every data-aware control under `root` and has not been
// written yet (a window's "Done" calls this before it reads or posts the record).
void commitEdits(QWidget* root);

}  // namespace ui
