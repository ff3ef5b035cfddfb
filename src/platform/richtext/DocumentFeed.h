// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <deque>
#include <functional>
#include <memory>

class QTextDocument;

// Puts text into a document in pieces, letting the event loop run between
// them, so the window keeps answering while a big document arrives and its
// first part is shown at once. A reader starts a feed, appends text as it has
// it and ends it; the feed inserts it at the document's end in the one
// format it was started with and deletes itself when all of it is in.
//
// While the editor has laid out all that came before, it lays out each piece
// as it goes in; otherwise the piece goes in without a page size, so Qt lays
// nothing out, and with the page size back the editor lays the document out
// lazily from the top, a step of a few milliseconds per timer tick (Qt's own
// steps grow to 200000 characters). Undo stays off until the feed is done.
// The first piece goes in before Append returns.
// Clearing the document (File > Close, another load) stops the feed.
//
// A reader whose later parts carry formats of their own (a PDF's pages
// after the first) continues a document it has begun and hands the feed
// content made on a worker thread (AppendMadeContent). Reading asks the feed
// for the whole document's plain text (PlainText), even while it is still
// arriving; the plain text is kept as the text goes in (the part made on a
// worker thread converted there), so asking for it again costs nothing
// until the document is changed otherwise.
class DocumentFeed : public QObject {
public:
    // Characters put in per turn of the event loop.
    static constexpr qsizetype kPieceChars = qsizetype{16} * 1024;

    // Clears `doc` and starts feeding it text in `format` (also the first
    // paragraph's character format); a feed already running into `doc` is
    // stopped first.
    static DocumentFeed& Start(QTextDocument& doc, const QTextCharFormat& format);
    // Starts a feed that adds to what `doc` holds already (the first part of
    // a document that a reader put in itself); a feed already running into
    // `doc` is stopped first.
    static DocumentFeed& Continue(QTextDocument& doc);
    // The feed running into `doc`, or null.
    static DocumentFeed* Running(const QTextDocument& doc);
    // Puts all text still waiting into `doc` now (before a save, a search).
    static void Finish(QTextDocument& doc);
    // The document's plain text as QTextDocument::toPlainText gives it once
    // every piece is in, without waiting for the pieces to go in; content a
    // worker thread still makes is waited for and put in first. A document
    // a feed has filled keeps it until it is changed otherwise (then it is
    // converted once again and kept).
    static QString PlainText(const QTextDocument& doc);
    // A character of a document as its plain text has it: paragraph and
    // line separators and frame marks are line feeds, a no-break space is a
    // space.
    static QChar AsPlainText(QChar c);

    // Text to put in after what came before. The first piece goes in at once.
    void Append(QString text);
    // Text made by `make` on a worker thread (a decoder, a parser), put in
    // after what came before once it is ready; Finish and PlainText wait
    // for it.
    void AppendMade(std::function<QString()> make);
    // As above; `taken` runs on the document's thread once the text is in
    // the feed's hands (before Finish or PlainText returns), unless the feed
    // was stopped first. It may append more made text: Finish and
    // PlainText wait for that too.
    void AppendMade(std::function<QString()> make, std::function<void()> taken);
    // Content with formats of its own (a reader's later pages): `make` runs
    // on a worker thread, then `insert` puts what it made in at the
    // document's end, on the document's thread, after the text before it.
    // Finish and PlainText wait for it and put it in at once.
    void AppendMadeContent(std::function<void()> make, std::function<void(QTextDocument&)> insert);
    // Content with formats of its own put in a part at a time as it is
    // made: `make` runs on a worker thread, makes the content (handing it
    // to `putNext` as it goes) and returns the plain text it makes in the
    // document (as AppendPlainText has it). From now on, after what came
    // before, `putNext` is called once a turn of the event loop with a
    // cursor at the document's end, to put in the next part made so far
    // (or nothing yet), until it returns false. Finish puts all of it in
    // at once; PlainText waits for the plain text only.
    void AppendMadeInSteps(std::function<QString()> make,
                           std::function<bool(QTextCursor& end)> putNext);
    // Appends `text` to `out` as a document's plain text has it once `text`
    // is inserted: a CR LF pair is one paragraph end, and the characters
    // AsPlainText maps are mapped.
    static void AppendPlainText(QString& out, QStringView text);
    // Calls `shown` once the first text is in (at once when it is). Every
    // cursor in the empty document moves along with the first text; an
    // editor puts its own back here.
    void OnFirstText(std::function<void()> shown);
    // No more text follows.
    void End();

    ~DocumentFeed() override;

    // While it lives, `doc` is not laid out as text goes in; after it, the
    // editor lays the whole document out lazily from the top instead.
    class LayoutAfterwards {
    public:
        explicit LayoutAfterwards(QTextDocument& doc);
        ~LayoutAfterwards();
        LayoutAfterwards(const LayoutAfterwards&) = delete;
        LayoutAfterwards& operator=(const LayoutAfterwards&) = delete;

    private:
        QTextDocument& m_doc;
        QSizeF m_page;
    };

private:
    DocumentFeed(QTextDocument& doc, const QTextCharFormat& format);
    static DocumentFeed& Begin(QTextDocument& doc, const QTextCharFormat& format, bool clear);
    void InsertPiece();
    void TakeMade(bool wait);
    void TakeReady();
    void Schedule();
    void Stop();
    void OnContentsChange(int from, int removed, int added);
    // Done: all text is in, the feed goes.
    void Done();
    static void RestoreUndo(QTextDocument& doc);

    QTextDocument& m_doc;
    QPointer<QTextDocument> m_alive;
    QTextCharFormat m_format;
    QTextCursor m_end;
    struct Made;
    void StartMade(std::function<void(Made&)> make, std::function<void(QTextDocument&)> insert,
                   std::function<void()> taken = {}, bool plainOnly = false);
    std::shared_ptr<Made> m_made; // text a worker thread is making
    // Text to put in, or content a step at a time (`putNext`, whose plain
    // text `text` is then).
    struct Waiting {
        QString text;
        std::function<bool(QTextCursor&)> putNext = {};
    };
    std::deque<Waiting> m_waiting;
    std::function<void()> m_firstText;
    qsizetype m_waitingOffset = 0; // into m_waiting.front()
    bool m_ended = false;
    bool m_scheduled = false;
    bool m_inserting = false;
    bool m_stepsIdle = false; // content in steps had nothing ready to put in
};
