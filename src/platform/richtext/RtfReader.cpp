// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richtext/RtfReader.h"

#include "platform/language/WindowsLanguages.h"
#include "platform/richtext/DocumentFeed.h"
#include "platform/richtext/DocumentLanguages.h"
#include "platform/richtext/text/RtfParse.h"

#include <QColor>
#include <QIODevice>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <iterator>
#include <string_view>

namespace {

constexpr double kTwipsPerPixel = 15.0;

// Gives the parser a view of the same bytes, without copying them.
std::string_view BytesOf(QByteArrayView bytes) {
    return {bytes.data(), static_cast<size_t>(bytes.size())};
}

// The view shares the parser's buffer, so callers copy it with toString before they keep the text.
QStringView TextOf(std::u16string_view text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

// Left, and any value not listed, falls through to Qt::AlignLeft.
Qt::Alignment AlignmentOf(Rtf::Align align) {
    switch (align) {
    case Rtf::Align::Center:
        return Qt::AlignHCenter;
    case Rtf::Align::Right:
        return Qt::AlignRight;
    case Rtf::Align::Justify:
        return Qt::AlignJustify;
    case Rtf::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Puts the parsed text and paragraphs into `Out`: a document's cursor, or a
// record of what to put in later (RtfReader::Parsed).
template <class Out> class DocumentSink : public Rtf::Sink {
public:
    // Only a reference is held, so `out` must outlive the sink.
    explicit DocumentSink(Out& out) : m_out(out) {}

    // Each run of text goes in with the character format of its properties, built anew or reused
    // by CharFormat.
    void InsertText(std::u16string_view text, const Rtf::CharProps& chr,
                    const Rtf::Tables& tables) override {
        m_out.insertText(TextOf(text).toString(), CharFormat(chr, tables));
    }

    void InsertParagraph(const Rtf::ParaProps& para, const Rtf::CharProps& chr,
                         const Rtf::Tables& tables) override {
        m_out.insertBlock(BlockFormat(para), CharFormat(chr, tables));
    }

    // Changes the format of the current paragraph without starting a new one.
    void SetParagraph(const Rtf::ParaProps& para) override {
        m_out.setBlockFormat(BlockFormat(para));
    }

    // The cached format depends on the font and colour tables as well as on the properties. A
    // change to the tables must therefore make the next run rebuild it, even when its properties
    // match.
    void TablesChanged() override { m_cacheValid = false; }

private:
    // Zero margins and indent stay unset, so the block keeps the document's defaults. Nonzero
    // twips become pixels: a left margin of 1440 twips gives 96 pixels.
    static QTextBlockFormat BlockFormat(const Rtf::ParaProps& p) {
        QTextBlockFormat f;
        f.setAlignment(AlignmentOf(p.align));
        if (p.leftTwips)
            f.setLeftMargin(p.leftTwips / kTwipsPerPixel);
        if (p.rightTwips)
            f.setRightMargin(p.rightTwips / kTwipsPerPixel);
        if (p.firstTwips)
            f.setTextIndent(p.firstTwips / kTwipsPerPixel);
        return f;
    }

    // Runs mostly repeat the properties of the one before.
    const QTextCharFormat& CharFormat(const Rtf::CharProps& p, const Rtf::Tables& tables) {
        // Returns a reference into the cache, which the next call with other properties
        // overwrites.
        if (m_cacheValid && p == m_cachedProps)
            return m_cachedFormat;
        QTextCharFormat f;
        const QString name = TextOf(tables.FontName(p.font)).toString().trimmed();
        if (!name.isEmpty())
            f.setFontFamilies(QStringList{name});
        // Half points: 24 gives a 12-point font.
        f.setFontPointSize(p.halfPoints / 2.0);
        if (p.bold)
            f.setFontWeight(QFont::Bold);
        if (p.italic)
            f.setFontItalic(true);
        if (p.underline)
            f.setFontUnderline(true);
        if (p.strike)
            f.setFontStrikeOut(true);
        // A colour that ColorAt does not find leaves the foreground or background unset, so the
        // run keeps the document's default.
        Rtf::Color c;
        if (tables.ColorAt(p.fg, c))
            f.setForeground(QColor(c.r, c.g, c.b));
        if (tables.ColorAt(p.bg, c))
            f.setBackground(QColor(c.r, c.g, c.b));
        // A valign of 1 is superscript and 2 is subscript; any other value keeps the baseline.
        if (p.valign == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (p.valign == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // The code is stored under DocumentLanguages::kProperty, where DocumentLanguages::Declared
        // looks for it. Runs whose language number gives no code get no property.
        if (const QString language = WindowsLanguages::Code(p.lang); !language.isEmpty())
            f.setProperty(DocumentLanguages::kProperty, language);
        m_cachedProps = p;
        m_cachedFormat = f;
        m_cacheValid = true;
        return m_cachedFormat;
    }

    Out& m_out;
    Rtf::CharProps m_cachedProps;
    QTextCharFormat m_cachedFormat;
    bool m_cacheValid = false;
};

} // namespace

// Rtf::Start gives a negative value when the bytes do not count as RTF.
bool RtfReader::IsRtf(QByteArrayView bytes) {
    return Rtf::Start(BytesOf(bytes)) >= 0;
}

bool RtfReader::Read(QByteArrayView bytes, QTextDocument& doc) {
    // Checked before anything is cleared, so bytes that are not RTF leave `doc` as it was.
    if (!IsRtf(bytes))
        return false;
    // With undo off, neither the clear nor the inserted content becomes an undo step. Afterwards
    // the setting goes back to what it was.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    {
        // One edit block for the whole document: the cursor then skips the
        // layout work it does after each single edit.
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        // The sink inserts through this cursor, which moves past each insertion, so content lands
        // in parse order.
        DocumentSink sink(cursor);
        Rtf::Parse(BytesOf(bytes), sink);
        cursor.endEditBlock();
    }
    doc.setUndoRedoEnabled(undo);
    return true;
}

// What the parse asked of the document, in order.
struct RtfReader::Parsed::Step {
    // Text and Paragraph mirror insertText and insertBlock. SetParagraph changes the current
    // block's format and adds no characters.
    enum class Kind { Text, Paragraph, SetParagraph };
    Kind kind;
    QString text;
    QTextCharFormat charFormat;
    QTextBlockFormat blockFormat;
};

// Records the calls a document's cursor would get, and the plain text they
// make, handing them over a batch at a time.
class RtfReader::Parsed::Recorder {
public:
    explicit Recorder(Parsed& parsed) : m_parsed(parsed) {}
    // Destruction hands over what is left of the batch and marks the parse done. The recorder must
    // therefore be destroyed only after the parse has finished.
    ~Recorder() { Hand(true); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The text is also added to the running plain text, and its length to the count that decides
    // when a batch is handed over.
    void insertText(const QString& text, const QTextCharFormat& format) {
        DocumentFeed::AppendPlainText(m_plainText, text);
        m_chars += text.size();
        m_batch.push_back(Step{Step::Kind::Text, text, format, {}});
        Hand(false);
    }
    void insertBlock(const QTextBlockFormat& block, const QTextCharFormat& format) {
        // A paragraph adds one line feed to the plain text, as toPlainText gives a block break,
        // and counts as one character.
        m_plainText.append(u'\n');
        ++m_chars;
        m_batch.push_back(Step{Step::Kind::Paragraph, {}, format, block});
        Hand(false);
    }
    void setBlockFormat(const QTextBlockFormat& block) {
        // A format change adds no characters and triggers no hand-over; it waits in the batch for
        // the next one.
        m_batch.push_back(Step{Step::Kind::SetParagraph, {}, {}, block});
    }
    QString TakePlainText() { return std::exchange(m_plainText, {}); }

private:
    // A batch is a piece's worth, so the first part shows soon.
    void Hand(bool last) {
        // Batches stay here until they reach DocumentFeed::kPieceChars characters, so the mutex is
        // taken once per piece, not once per run.
        if (!last && m_chars < DocumentFeed::kPieceChars)
            return;
        const std::lock_guard lock(m_parsed.m_mutex);
        std::move(m_batch.begin(), m_batch.end(), std::back_inserter(m_parsed.m_steps));
        // m_done becomes true only with the last batch, handed over by the destructor.
        m_parsed.m_done = last;
        m_batch.clear();
        m_chars = 0;
    }

    Parsed& m_parsed;
    std::vector<Step> m_batch;
    QString m_plainText;
    qsizetype m_chars = 0;
};

RtfReader::Parsed::Parsed() = default;
RtfReader::Parsed::~Parsed() = default;

std::shared_ptr<RtfReader::Parsed> RtfReader::Parsed::Make() {
    // The constructor is private, which std::make_shared cannot reach, so the object is made with
    // new from inside the class.
    return std::shared_ptr<Parsed>(new Parsed);
}

// When the bytes are not RTF, nothing is recorded. The recorder's destruction still marks the
// parse done, so PutNext then reports that nothing more will come.
QString RtfReader::Parsed::Parse(QByteArrayView bytes) {
    QString plainText;
    {
        Recorder recorder(*this);
        DocumentSink sink(recorder);
        if (IsRtf(bytes))
            Rtf::Parse(BytesOf(bytes), sink);
        // The plain text is taken first. When the block ends, the recorder's destructor hands over
        // the last batch and sets m_done.
        plainText = recorder.TakePlainText();
    }
    return plainText;
}

bool RtfReader::Parsed::PutNext(QTextCursor& end, qsizetype chars) {
    std::deque<Step> steps;
    bool done = false;
    {
        // What the parse has handed over, about `chars` characters of it.
        const std::lock_guard lock(m_mutex);
        qsizetype taken = 0;
        // A text step counts its length plus one, a paragraph counts one and a format change
        // counts nothing. Taking stops once `chars` is reached, so the last step may overshoot.
        // With chars 100, text of 60 (61), a paragraph (62) and text of 50 (113) are taken.
        while (!m_steps.empty() && taken < chars) {
            taken += m_steps.front().kind == Step::Kind::Text ? m_steps.front().text.size() + 1
                     : m_steps.front().kind == Step::Kind::Paragraph ? 1
                                                                     : 0;
            steps.push_back(std::move(m_steps.front()));
            m_steps.pop_front();
        }
        // Done only when the parse has finished and every step it handed over has now been taken.
        done = m_done && m_steps.empty();
    }
    // When nothing has been handed over yet, the result stays true while the parse goes on, so the
    // caller tries again later.
    if (steps.empty())
        return !done;
    // One edit block per call, so the document does its layout work once per piece.
    end.beginEditBlock();
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::Text:
            end.insertText(step.text, step.charFormat);
            break;
        case Step::Kind::Paragraph:
            end.insertBlock(step.blockFormat, step.charFormat);
            break;
        case Step::Kind::SetParagraph:
            end.setBlockFormat(step.blockFormat);
            break;
        }
    }
    end.endEditBlock();
    return !done;
}
