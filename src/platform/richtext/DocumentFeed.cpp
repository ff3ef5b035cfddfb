// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/DocumentFeed.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <utility>

struct DocumentFeed::Made {
    std::atomic<bool> ready = false;
    QString text;
    // Puts content with formats of its own in instead of `text`.
    std::function<void(QTextDocument&)> insert;
    // Runs once the made text or content is taken.
    std::function<void()> taken;
    // `text` is the plain text of content put in a part at a time.
    bool plainOnly = false;
    // The kept plain text when the work began (`kept` of that version), and
    // what it is with `text` added, made on the worker thread too.
    QString keptBefore;
    quint64 keptVersion = 0;
    bool keepAll = false;
    QString keptAfter;
};

namespace {

void AppendPlain(QString& out, QStringView text) {
    DocumentFeed::AppendPlainText(out, text);
}

} // namespace

void DocumentFeed::AppendPlainText(QString& out, QStringView text) {
    out.reserve(out.size() + text.size());
    qsizetype run = 0; // the start of the characters kept as they are
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar plain = DocumentFeed::AsPlainText(c);
        if (plain == c)
            continue;
        out.append(text.sliced(run, i - run));
        if (c != u'\r' || i + 1 == text.size() || text[i + 1] != u'\n')
            out.append(plain);
        run = i + 1;
    }
    out.append(text.sliced(run));
}

namespace {

// A document's plain text, kept as its feeds put text in (and the text they
// hold waiting), so that reading a big document does not convert all of it
// again. Any other change to the document drops it.
class KeptPlainText : public QObject {
public:
    static KeptPlainText* Of(const QTextDocument& doc) {
        return static_cast<KeptPlainText*>(
            doc.findChild<QObject*>(Name(), Qt::FindDirectChildrenOnly));
    }
    static KeptPlainText& Make(QTextDocument& doc) {
        KeptPlainText* kept = Of(doc);
        return kept ? *kept : *new KeptPlainText(doc);
    }

    bool Valid() const { return m_valid; }
    const QString& Text() const { return m_text; }
    quint64 Version() const { return m_version; }
    void Set(QString text) {
        m_text = std::move(text);
        m_valid = true;
        ++m_version;
    }
    void Drop() {
        m_text = QString();
        m_valid = false;
        ++m_version;
    }
    void Add(QStringView text) {
        if (!m_valid)
            return;
        AppendPlain(m_text, text);
        ++m_version;
    }
    // The document changed from `from` on: what lies there now, as its
    // plain text, replaces what was kept from there.
    void ReplaceFrom(const QTextDocument& doc, int from) {
        const int to = doc.characterCount() - 1;
        if (!m_valid || from > m_text.size() || from > to) {
            Drop();
            return;
        }
        m_text.truncate(from);
        ++m_version;
        if (from == to)
            return;
        QTextCursor range(const_cast<QTextDocument*>(&doc));
        range.setPosition(from);
        range.setPosition(to, QTextCursor::KeepAnchor);
        Add(range.selectedText());
    }

    // While it lives, the document's changes are the feed's, which keeps
    // the text itself.
    class Feeding {
    public:
        explicit Feeding(const QTextDocument& doc) : m_kept(Of(doc)) {
            if (m_kept)
                ++m_kept->m_feeding;
        }
        ~Feeding() {
            if (m_kept)
                --m_kept->m_feeding;
        }
        Feeding(const Feeding&) = delete;
        Feeding& operator=(const Feeding&) = delete;

    private:
        QPointer<KeptPlainText> m_kept;
    };

private:
    explicit KeptPlainText(QTextDocument& doc) : QObject(&doc) {
        setObjectName(Name());
        // (contentsChange comes only from a document that has a layout.)
        connect(&doc, &QTextDocument::contentsChanged, this, [this] {
            if (m_feeding == 0)
                Drop();
        });
    }
    static QString Name() { return QStringLiteral("KeptPlainText"); }

    QString m_text;
    quint64 m_version = 0;
    int m_feeding = 0;
    bool m_valid = false;
};

// The feeds running, by document (all on the GUI thread).
QHash<const QTextDocument*, DocumentFeed*>& Feeds() {
    static QHash<const QTextDocument*, DocumentFeed*> feeds;
    return feeds;
}

// Whether undo was on in a document before its feeds turned it off.
QHash<const QTextDocument*, bool>& UndoBefore() {
    static QHash<const QTextDocument*, bool> undo;
    return undo;
}

// Where a piece of `text` starting at `from` ends: after a line feed in its
// second half when there is one, and never between a carriage return and its
// line feed or between the halves of a surrogate pair.
qsizetype PieceEnd(QStringView text, qsizetype from) {
    const qsizetype end = std::min(text.size(), from + DocumentFeed::kPieceChars);
    if (end == text.size())
        return end;
    const qsizetype lineFeed = text.first(end).lastIndexOf(u'\n');
    if (lineFeed >= from + DocumentFeed::kPieceChars / 2)
        return lineFeed + 1;
    const QChar last = text[end - 1];
    return last == u'\r' || last.isHighSurrogate() ? end - 1 : end;
}

// Whether the editor has laid out all of `doc` (a document no editor shows
// never is).
bool LaidOut(const QTextDocument& doc) {
    return !doc.pageSize().isNull() && doc.lastBlock().layout()->lineCount() > 0;
}

// Qt lays a document out lazily on a 10 ms timer of its layout, a step per
// tick, each step twice the last up to 200000 characters: in a big document
// one step holds the window for a tenth of a second or more. This takes those
// ticks and lays out, from where the layout has got to, about as much as
// fits in kStepTime, learnt from the steps before.
class LayoutInSteps : public QObject {
public:
    // Into the layout of `doc`, when an editor has given it one.
    static void Install(QTextDocument& doc) {
        auto* layout =
            doc.findChild<QAbstractTextDocumentLayout*>(QString(), Qt::FindDirectChildrenOnly);
        if (layout && !layout->findChild<QObject*>(Name(), Qt::FindDirectChildrenOnly))
            new LayoutInSteps(doc, *layout);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer &&
            IsLayoutTick(*watched, static_cast<QTimerEvent*>(event)->timerId()))
            return Step();
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kQtTick = 10;              // ms, the interval of Qt's layout timer
    static constexpr qint64 kStepTime = 12'000'000; // ns
    static constexpr int kFewest = 1000;
    static constexpr int kMost = 200'000;

    LayoutInSteps(QTextDocument& doc, QAbstractTextDocumentLayout& layout)
        : QObject(&layout), m_doc(doc) {
        setObjectName(Name());
        layout.installEventFilter(this);
    }
    static QString Name() { return QStringLiteral("LayoutInSteps"); }

    static bool IsLayoutTick(QObject& layout, int id) {
        const QAbstractEventDispatcher* dispatcher =
            QAbstractEventDispatcher::instance(layout.thread());
        if (!dispatcher)
            return false;
        const auto timers = dispatcher->registeredTimers(&layout);
        for (const auto& timer : timers)
            if (timer.timerId == id)
                return timer.interval == kQtTick;
        return false;
    }

    // Lays out one step; false when it could not (Qt's own step runs then).
    bool Step() {
        if (m_doc.pageSize().isNull())
            return true; // nothing is laid out without a page size
        QTextBlock from = m_doc.findBlock(m_laidOut);
        if (!from.isValid() || from.layout()->lineCount() == 0)
            m_laidOut = 0; // laid out afresh from the top since the last step
        const int target = std::min(m_laidOut + m_stepChars, m_doc.characterCount() - 1);
        const QTextBlock last = m_doc.findBlock(target);
        QElapsedTimer clock;
        clock.start();
        m_doc.documentLayout()->blockBoundingRect(last);
        const qint64 took = clock.nsecsElapsed();
        if (!last.isValid() || last.layout()->lineCount() == 0)
            return false;
        const int done = last.position() - m_laidOut;
        m_laidOut = last.position();
        if (done > 0 && took > 0) {
            const double fits = static_cast<double>(done) * static_cast<double>(kStepTime) /
                                static_cast<double>(took);
            m_stepChars =
                std::clamp(static_cast<int>(std::min(fits, 2.0 * m_stepChars)), kFewest, kMost);
        }
        return true;
    }

    QTextDocument& m_doc;
    int m_laidOut = 0;      // a position the layout has reached
    int m_stepChars = 4096; // characters laid out per step
};

} // namespace

DocumentFeed::DocumentFeed(QTextDocument& doc, const QTextCharFormat& format)
    : QObject(&doc), m_doc(doc), m_alive(&doc), m_format(format), m_end(&doc) {}

DocumentFeed::~DocumentFeed() {
    if (Feeds().value(&m_doc) == this)
        Feeds().remove(&m_doc);
    if (!m_alive) // the document itself is going
        UndoBefore().remove(&m_doc);
}

DocumentFeed& DocumentFeed::Start(QTextDocument& doc, const QTextCharFormat& format) {
    return Begin(doc, format, true);
}

DocumentFeed& DocumentFeed::Continue(QTextDocument& doc) {
    return Begin(doc, QTextCharFormat(), false);
}

DocumentFeed& DocumentFeed::Begin(QTextDocument& doc, const QTextCharFormat& format, bool clear) {
    delete Running(doc); // its undo setting stays recorded for this feed
    auto* feed = new DocumentFeed(doc, format);
    Feeds().insert(&doc, feed);
    if (!UndoBefore().contains(&doc))
        UndoBefore().insert(&doc, doc.isUndoRedoEnabled());
    doc.setUndoRedoEnabled(false);
    KeptPlainText& kept = KeptPlainText::Make(doc);
    if (clear) {
        {
            const KeptPlainText::Feeding feeding(doc);
            doc.clear();
            feed->m_end.setBlockCharFormat(format);
        }
        kept.Set(QString());
    } else {
        feed->m_end.movePosition(QTextCursor::End);
        if (!kept.Valid())
            kept.Set(doc.toPlainText()); // the part a reader put in itself
    }
    // Emptying the document (closing it, loading another) ends the feed.
    QObject::connect(
        &doc, &QTextDocument::contentsChange, feed,
        [feed](int from, int removed, int added) { feed->OnContentsChange(from, removed, added); });
    return *feed;
}

void DocumentFeed::RestoreUndo(QTextDocument& doc) {
    if (!Running(doc) && UndoBefore().contains(&doc))
        doc.setUndoRedoEnabled(UndoBefore().take(&doc));
}

void DocumentFeed::Done() {
    Feeds().remove(&m_doc);
    RestoreUndo(m_doc);
    deleteLater();
}

DocumentFeed* DocumentFeed::Running(const QTextDocument& doc) {
    return Feeds().value(&doc);
}

void DocumentFeed::Finish(QTextDocument& doc) {
    DocumentFeed* feed = Running(doc);
    if (!feed)
        return;
    feed->TakeMade(true);
    {
        // All of it without laying it out piece by piece.
        const LayoutAfterwards later(doc);
        while (!feed->m_waiting.empty()) {
            feed->InsertPiece();
            if (feed->m_stepsIdle)
                QThread::usleep(500); // content in steps still being made
        }
    }
    if (feed->m_ended)
        feed->Done();
}

QString DocumentFeed::PlainText(const QTextDocument& doc) {
    DocumentFeed* feed = Running(doc);
    if (feed)
        feed->TakeMade(true);
    KeptPlainText* kept = KeptPlainText::Of(doc);
    if (kept && kept->Valid())
        return kept->Text(); // the waiting text included
    if (feed && std::any_of(feed->m_waiting.cbegin(), feed->m_waiting.cend(),
                            [](const Waiting& waiting) { return bool(waiting.putNext); }))
        Finish(const_cast<QTextDocument&>(doc)); // content made in steps goes in first
    feed = Running(doc);
    QString text = doc.toPlainText();
    if (!feed || feed->m_waiting.empty()) {
        if (kept)
            kept->Set(text);
        return text;
    }
    qsizetype waiting = 0;
    qsizetype offset = feed->m_waitingOffset;
    for (const Waiting& part : feed->m_waiting) {
        waiting += part.text.size() - offset;
        offset = 0;
    }
    text.reserve(text.size() + waiting);
    offset = feed->m_waitingOffset;
    for (const Waiting& part : feed->m_waiting) {
        AppendPlain(text, QStringView(part.text).sliced(offset));
        offset = 0;
    }
    if (kept)
        kept->Set(text);
    return text;
}

void DocumentFeed::Append(QString text) {
    if (text.isEmpty())
        return;
    const bool first = m_waiting.empty() && m_end.position() == 0;
    if (KeptPlainText* kept = KeptPlainText::Of(m_doc))
        kept->Add(text);
    m_waiting.push_back(Waiting{std::move(text)});
    if (first)
        InsertPiece(); // the first part is shown at once
    Schedule();
}

void DocumentFeed::AppendMade(std::function<QString()> make) {
    AppendMade(std::move(make), {});
}

void DocumentFeed::AppendMade(std::function<QString()> make, std::function<void()> taken) {
    StartMade(
        [make = std::move(make)](Made& made) {
            made.text = make();
            if (made.keepAll) {
                // The plain text with this added, made here rather than on
                // the document's thread.
                made.keptAfter = std::exchange(made.keptBefore, {});
                AppendPlain(made.keptAfter, made.text);
            }
        },
        {}, std::move(taken));
}

void DocumentFeed::AppendMadeContent(std::function<void()> make,
                                     std::function<void(QTextDocument&)> insert) {
    StartMade([make = std::move(make)](Made&) { make(); }, std::move(insert));
}

void DocumentFeed::AppendMadeInSteps(std::function<QString()> make,
                                     std::function<bool(QTextCursor& end)> putNext) {
    StartMade(
        [make = std::move(make)](Made& made) {
            made.text = make();
            if (made.keepAll) {
                made.keptAfter = std::exchange(made.keptBefore, {});
                made.keptAfter.append(made.text);
            }
        },
        {}, {}, true);
    // Put in as it is made.
    m_waiting.push_back(Waiting{{}, std::move(putNext)});
    Schedule();
}

void DocumentFeed::StartMade(std::function<void(Made&)> make,
                             std::function<void(QTextDocument&)> insert,
                             std::function<void()> taken, bool plainOnly) {
    TakeMade(true); // one at a time, in order
    auto made = std::make_shared<Made>();
    made->insert = std::move(insert);
    made->taken = std::move(taken);
    made->plainOnly = plainOnly;
    if (const KeptPlainText* kept = KeptPlainText::Of(m_doc);
        kept && kept->Valid() && !made->insert) {
        made->keepAll = true;
        made->keptBefore = kept->Text();
        made->keptVersion = kept->Version();
    }
    m_made = made;
    QThreadPool::globalInstance()->start([made, make = std::move(make)] {
        make(*made);
        made->ready.store(true, std::memory_order_release);
    });
    Schedule();
}

void DocumentFeed::TakeMade(bool wait) {
    // Taking one may start the next (a reader that makes its text in parts).
    while (m_made) {
        while (!m_made->ready.load(std::memory_order_acquire)) {
            if (!wait)
                return;
            QThread::usleep(500);
        }
        TakeReady();
    }
}

void DocumentFeed::TakeReady() {
    const std::shared_ptr<Made> made = std::exchange(m_made, {});
    KeptPlainText* kept = KeptPlainText::Of(m_doc);
    if (made->insert) {
        // After the text before it, whole.
        while (!m_waiting.empty())
            InsertPiece();
        m_inserting = true;
        // A reader may change the end of what came before (join a word
        // hyphenated across pages): the kept text is read again from the
        // paragraph before the last on.
        QTextBlock last = m_doc.lastBlock();
        if (last.previous().isValid())
            last = last.previous();
        const int from = last.position();
        {
            const KeptPlainText::Feeding feeding(m_doc);
            const LayoutAfterwards later(m_doc);
            made->insert(m_doc);
        }
        if (kept)
            kept->ReplaceFrom(m_doc, from);
        m_inserting = false;
        if (m_firstText && m_end.position() > 0)
            std::exchange(m_firstText, {})();
        if (made->taken)
            made->taken();
        return;
    }
    if (kept && made->keepAll && kept->Version() == made->keptVersion)
        kept->Set(std::move(made->keptAfter));
    else if (kept)
        kept->Add(made->text);
    if (made->plainOnly) {
        if (made->taken)
            made->taken();
        return;
    }
    const bool first = m_waiting.empty() && m_end.position() == 0;
    m_waiting.push_back(Waiting{std::move(made->text)});
    if (first && !m_waiting.back().text.isEmpty())
        InsertPiece(); // the first part is shown at once
    if (made->taken)
        made->taken();
}

void DocumentFeed::OnFirstText(std::function<void()> shown) {
    if (m_end.position() > 0)
        shown();
    else
        m_firstText = std::move(shown);
}

void DocumentFeed::End() {
    m_ended = true;
    Schedule();
}

void DocumentFeed::Schedule() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    // While a worker makes text, look again shortly; else at the next turn.
    QTimer::singleShot((m_made && m_waiting.empty()) || m_stepsIdle ? 5 : 0, this, [this] {
        m_scheduled = false;
        TakeMade(false);
        if (!m_waiting.empty())
            InsertPiece();
        if (m_waiting.empty() && !m_made && m_ended)
            Done();
        else if (!m_waiting.empty() || m_made)
            Schedule();
    });
}

void DocumentFeed::InsertPiece() {
    Waiting& waiting = m_waiting.front();
    if (waiting.putNext) {
        bool more = false;
        const int before = m_doc.characterCount();
        m_inserting = true;
        {
            const KeptPlainText::Feeding feeding(m_doc); // kept when it was made
            if (LaidOut(m_doc)) {
                more = waiting.putNext(m_end);
            } else {
                const LayoutAfterwards later(m_doc);
                more = waiting.putNext(m_end);
            }
        }
        m_inserting = false;
        m_stepsIdle = more && m_doc.characterCount() == before;
        if (!more)
            m_waiting.pop_front();
        if (m_firstText && m_end.position() > 0)
            std::exchange(m_firstText, {})();
        return;
    }
    if (waiting.text.isEmpty()) {
        m_waiting.pop_front();
        return;
    }
    const QString& front = waiting.text;
    const qsizetype end = PieceEnd(front, m_waitingOffset);
    const QString piece = front.mid(m_waitingOffset, end - m_waitingOffset);
    if (end == front.size()) {
        m_waiting.pop_front();
        m_waitingOffset = 0;
    } else {
        m_waitingOffset = end;
    }
    m_inserting = true;
    const KeptPlainText::Feeding feeding(m_doc); // kept as it was appended
    if (LaidOut(m_doc)) {
        // The editor has caught up: it lays out just this piece as it goes in.
        m_end.insertText(piece, m_format);
    } else {
        const LayoutAfterwards later(m_doc);
        m_end.insertText(piece, m_format);
    }
    m_inserting = false;
    if (m_firstText)
        std::exchange(m_firstText, {})();
}

void DocumentFeed::Stop() {
    m_waiting.clear();
    m_made.reset(); // the worker finishes into nothing
    m_ended = true;
    Feeds().remove(&m_doc);
    disconnect(&m_doc, nullptr, this, nullptr);
    // Undo comes back once whoever emptied the document has done with it
    // (QTextEdit and the readers turn it off around their own loading).
    QTextDocument* doc = &m_doc;
    QTimer::singleShot(0, doc, [doc] { RestoreUndo(*doc); });
    deleteLater();
}

void DocumentFeed::OnContentsChange(int from, int removed, int added) {
    if (m_inserting || from != 0 || removed == 0 || added != 0)
        return;
    if (m_doc.characterCount() <= 1)
        Stop();
}

// Qt lays a document out lazily, a step per timer tick (LayoutInSteps), only
// when the whole of it changes at once; setting the page size again is such
// a change, and without a page size nothing is laid out.
DocumentFeed::LayoutAfterwards::LayoutAfterwards(QTextDocument& doc)
    : m_doc(doc), m_page(doc.pageSize()) {
    if (!m_page.isNull())
        m_doc.setPageSize(QSizeF(0, 0)); // null: Qt lays nothing out
}

DocumentFeed::LayoutAfterwards::~LayoutAfterwards() {
    if (m_page.isNull())
        return; // an outer one lays it out
    LayoutInSteps::Install(m_doc);
    m_doc.setPageSize(m_page);
}

QChar DocumentFeed::AsPlainText(QChar c) {
    switch (c.unicode()) {
    case u'\r':
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case 0xfdd0: // beginning of a frame
    case 0xfdd1: // end of a frame
        return QLatin1Char('\n');
    case QChar::Nbsp:
        return QLatin1Char(' ');
    default:
        return c;
    }
}
