// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formats/OfficeText.h"

#include "platform/formats/XmlTree.h"
#include "platform/formats/ZipArchive.h"

#include <QHash>
#include <QMap>

#include <optional>

using FlowText::Block;
using FlowText::FlowBuilder;
using XmlTree::Attr;
using XmlTree::Child;
using XmlTree::Is;

namespace OfficeText {

namespace {

// A style's own settings, and the style it is based on.
struct Style {
    // Empty when the style is based on none.
    QString parent;
    // Unset means the style leaves it to its parent; an explicit false overrides a bold or italic
    // parent.
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<QString> language;
    // 0 means not a heading.
    int heading = 0; // outline level, 1 for the top
};

// Bold and italic of a named style, through the styles it is based on (a
// loop of styles ends at the depth limit).
struct Styles {
    // Keyed by style id: w:styleId for DOCX, style:name for ODF.
    QHash<QString, Style> byName;
    // The document's default language, and its default paragraph style.
    QString language;
    QString defaultParagraph;

    // The language of a named style through the styles it is based on.
    std::optional<QString> Language(const QString& name) const {
        // Follows parent links for at most 32 steps, so a loop such as A based on B based on A
        // stops after 32 lookups. The first style that sets a language wins. An unknown name or an
        // empty parent ends with none.
        QString current = name;
        for (int depth = 0; depth < 32 && !current.isEmpty(); ++depth) {
            const auto it = byName.constFind(current);
            if (it == byName.constEnd())
                break;
            if (it->language)
                return it->language;
            current = it->parent;
        }
        return std::nullopt;
    }

    // The member pointer picks bold or italic. The nearest style that sets it decides, and when no
    // style on the chain sets it the result is false.
    bool Flag(const QString& name, std::optional<bool> Style::*flag) const {
        QString current = name;
        for (int depth = 0; depth < 32 && !current.isEmpty(); ++depth) {
            const auto it = byName.constFind(current);
            if (it == byName.constEnd())
                break;
            if ((*it).*flag)
                return *((*it).*flag);
            current = it->parent;
        }
        return false;
    }

    // The nearest nonzero heading level wins. Since 0 means unset, a style cannot cancel its
    // parent's heading.
    int Heading(const QString& name) const {
        QString current = name;
        for (int depth = 0; depth < 32 && !current.isEmpty(); ++depth) {
            const auto it = byName.constFind(current);
            if (it == byName.constEnd())
                break;
            if (it->heading)
                return it->heading;
            current = it->parent;
        }
        return 0;
    }
};

// OOXML's on/off property: present means on, unless its value says off.
std::optional<bool> Toggle(const xmlNode* properties, const char* name) {
    // <w:b/> gives true and <w:b w:val="0"/> gives false. Absence gives none, so the caller's
    // fallback applies.
    const xmlNode* node = Child(properties, name);
    if (!node)
        return std::nullopt;
    const QString value = Attr(node, "val");
    return !(value == u"0" || value == u"false" || value == u"off" || value == u"none");
}

// ---- DOCX ----

// The language of run properties (w:lang's w:val), when they name one.
std::optional<QString> DocxLanguage(const xmlNode* rPr) {
    const xmlNode* lang = Child(rPr, "lang");
    // A w:lang without w:val gives none. A w:val that is not a language tag gives an empty code,
    // which is a declaration of no language.
    if (!lang || !XmlTree::HasAttr(lang, "val"))
        return std::nullopt;
    return FlowText::LanguageCode(Attr(lang, "val"));
}

Styles DocxStyles(ZipArchive& zip) {
    Styles styles;
    // Without styles.xml every lookup finds nothing, and paragraphs fall back to plain, unstyled
    // text.
    if (!zip.Contains(QStringLiteral("word/styles.xml")))
        return styles;
    const XmlTree::Doc doc =
        XmlTree::ParseXml(zip.Read(QStringLiteral("word/styles.xml")), QStringLiteral("styles"));
    for (xmlNode* node = xmlDocGetRootElement(doc.get())->children; node; node = node->next) {
        if (Is(node, "docDefaults")) {
            const xmlNode* rPr = Child(Child(node, "rPrDefault"), "rPr");
            // The document-wide default language, used when a paragraph's style chain names none.
            styles.language = DocxLanguage(rPr).value_or(QString());
        }
        if (!Is(node, "style"))
            continue;
        // The style a paragraph takes when it names no pStyle.
        if (Attr(node, "type") == u"paragraph" && Attr(node, "default") == u"1")
            styles.defaultParagraph = Attr(node, "styleId");
        Style style;
        // Without basedOn, the read falls back to the style node itself and is then cleared, so
        // the parent stays empty.
        style.parent = Attr(Child(node, "basedOn") ? Child(node, "basedOn") : node, "val");
        if (!Child(node, "basedOn"))
            style.parent.clear();
        const QString name =
            Attr(Child(node, "name") ? Child(node, "name") : node, "val").toLower();
        // "Title" gives level 1 and "heading 3" gives 3. "heading 12" is clamped to 6, and
        // "heading x" parses as 0 and is clamped to 1.
        if (name == u"title")
            style.heading = 1;
        else if (name.startsWith(QLatin1StringView("heading ")))
            style.heading = std::clamp(name.mid(8).toInt(), 1, 6);
        // A style's outline level overrides the level from its name. It counts from 0, so level 0
        // becomes heading 1, and 5 or more becomes 6. Values of 9 and above are ignored.
        if (const xmlNode* pPr = Child(node, "pPr"); pPr && Child(pPr, "outlineLvl")) {
            const int level = Attr(Child(pPr, "outlineLvl"), "val").toInt();
            if (level < 9)
                style.heading = std::clamp(level + 1, 1, 6);
        }
        // Without rPr the style's flags and language stay unset, to be inherited.
        if (const xmlNode* rPr = Child(node, "rPr")) {
            style.bold = Toggle(rPr, "b");
            style.italic = Toggle(rPr, "i");
            style.language = DocxLanguage(rPr);
        }
        // A later style with the same id replaces an earlier one.
        styles.byName.insert(Attr(node, "styleId"), style);
    }
    return styles;
}

// List markers: which lists are numbered, and their counters.
class DocxNumbering {
public:
    // Resolves numId to abstractNumId to per-level formats once, up front. Without numbering.xml
    // no formats are known, and every list item gets a bullet.
    explicit DocxNumbering(ZipArchive& zip) {
        if (!zip.Contains(QStringLiteral("word/numbering.xml")))
            return;
        const XmlTree::Doc doc = XmlTree::ParseXml(zip.Read(QStringLiteral("word/numbering.xml")),
                                                   QStringLiteral("numbering"));
        QHash<QString, QHash<int, QString>> abstractFormats;
        QHash<QString, QString> numToAbstract;
        for (xmlNode* node = xmlDocGetRootElement(doc.get())->children; node; node = node->next) {
            if (Is(node, "abstractNum")) {
                QHash<int, QString>& levels = abstractFormats[Attr(node, "abstractNumId")];
                for (xmlNode* lvl = node->children; lvl; lvl = lvl->next) {
                    // Levels are keyed by w:ilvl; the value is the numFmt name, such as "bullet",
                    // "decimal" or "none".
                    if (Is(lvl, "lvl") && Child(lvl, "numFmt"))
                        levels.insert(Attr(lvl, "ilvl").toInt(), Attr(Child(lvl, "numFmt"), "val"));
                }
            } else if (Is(node, "num") && Child(node, "abstractNumId")) {
                numToAbstract.insert(Attr(node, "numId"),
                                     Attr(Child(node, "abstractNumId"), "val"));
            }
        }
        // A num whose abstract definition is missing gets an empty level map, so all its levels
        // default to bullets.
        for (auto it = numToAbstract.cbegin(); it != numToAbstract.cend(); ++it)
            m_formats.insert(it.key(), abstractFormats.value(it.value()));
    }

    // The marker of the next item of list `numId` at level `level` (0 the
    // top); empty for "no list".
    QString Next(const QString& numId, int level) {
        if (numId.isEmpty() || numId == u"0")
            return QString();
        // An unknown numId or level defaults to "bullet".
        const QString format = m_formats.value(numId).value(level, QStringLiteral("bullet"));
        if (format == u"none")
            return QString();
        // Counters are kept per numId. After both resizes the list holds exactly level + 1
        // counters: a shorter list grows with zeros and a longer one loses its deeper counters.
        // Items at levels 0, 1, 1, 0, 1 are numbered 1, 1, 2, 2, 1.
        QList<int>& counters = m_counters[numId];
        counters.resize(std::max<qsizetype>(counters.size(), level + 1));
        counters.resize(level + 1); // a deeper level starts again
        const int number = ++counters[level];
        if (format == u"bullet")
            return QStringLiteral("\u2022");
        // Any format other than bullet, such as a roman or letter format, gets a decimal "n."
        // marker.
        return QString::number(number) + QLatin1Char('.');
    }

private:
    QHash<QString, QHash<int, QString>> m_formats;
    QHash<QString, QList<int>> m_counters;
};

// Walks a DOCX body. Per-paragraph state is set by StartParagraph, and a stack of each run's bold
// and italic lets Leave pop exactly what Enter pushed.
class DocxConverter {
public:
    DocxConverter(FlowBuilder& out, const Styles& styles, DocxNumbering& numbering)
        : m_out(out), m_styles(styles), m_numbering(numbering) {}

    void Run(xmlNode* body) {
        XmlTree::Walk(
            body, [this](xmlNode* n) { return Enter(n); }, [this](xmlNode* n) { Leave(n); });
        m_out.EndBlock();
    }

private:
    bool Enter(xmlNode* node) {
        if (node->type != XML_ELEMENT_NODE)
            return false;
        const char* name = XmlTree::Name(node);
        if (Is(node, "p")) {
            StartParagraph(node);
            return true;
        }
        if (Is(node, "r")) {
            const xmlNode* rPr = Child(node, "rPr");
            const QString style =
                rPr && Child(rPr, "rStyle") ? Attr(Child(rPr, "rStyle"), "val") : QString();
            // A run's own w:b or w:i wins. Otherwise the paragraph style's flag or the run style's
            // flag makes it true. In a bold paragraph style, a run with <w:b w:val="0"/> is not
            // bold.
            const bool bold =
                Toggle(rPr, "b").value_or(m_paragraphBold || m_styles.Flag(style, &Style::bold));
            const bool italic = Toggle(rPr, "i").value_or(m_paragraphItalic ||
                                                          m_styles.Flag(style, &Style::italic));
            m_runStyle.push_back({bold, italic});
            // The run's own language, else its style's, else its paragraph's.
            std::optional<QString> language = DocxLanguage(rPr);
            if (!language)
                language = m_styles.Language(style);
            // A language is always pushed, even an empty one, so the run's PopLanguage in Leave is
            // balanced.
            m_out.PushLanguage(language.value_or(m_paragraphLanguage));
            if (bold)
                m_out.PushBold();
            if (italic)
                m_out.PushItalic();
            return true;
        }
        if (Is(node, "t")) {
            // Only w:t's direct text children are read, and Text collapses their white space.
            for (xmlNode* text = node->children; text; text = text->next) {
                if (text->type == XML_TEXT_NODE)
                    m_out.Text(XmlTree::Text(text));
            }
            return false;
        }
        // Only a w:tab directly inside a run is a tab character. Elsewhere it falls through to the
        // checks below.
        if (Is(node, "tab") && node->parent && Is(node->parent, "r")) {
            m_out.Text(u"\t");
            return false;
        }
        // A page break falls through and adds nothing, so text continues in the same block.
        if ((Is(node, "br") && Attr(node, "type") != u"page") || Is(node, "cr")) {
            m_out.LineBreak();
            return false;
        }
        if (Is(node, "noBreakHyphen")) {
            m_out.Text(u"-");
            return false;
        }
        // Not read: properties, deleted text, field codes, drawings and
        // pictures, notes' references, and the choices of alternate
        // content that repeat its fallback.
        for (const char* skipped :
             {"pPr", "rPr", "tblPr", "trPr", "tcPr", "sectPr", "del", "delText", "instrText",
              "drawing", "pict", "object", "footnoteReference", "endnoteReference",
              "commentReference", "Choice", "sdtPr", "tblGrid"}) {
            // Comparing the local name makes these match in any namespace prefix. Skipping Choice
            // leaves the alternate content's Fallback to be read.
            if (std::strcmp(name, skipped) == 0)
                return false;
        }
        // Every other element, such as hyperlinks, tables and content controls, is descended so
        // the paragraphs and runs inside are read.
        return true;
    }

    void Leave(xmlNode* node) {
        if (Is(node, "p")) {
            m_out.EndBlock();
            // The paragraph's language is not reset here; the next StartParagraph sets it again.
            m_paragraphBold = m_paragraphItalic = false;
        } else if (Is(node, "r") && !m_runStyle.empty()) {
            if (m_runStyle.back().first)
                m_out.PopBold();
            if (m_runStyle.back().second)
                m_out.PopItalic();
            m_out.PopLanguage();
            m_runStyle.pop_back();
        }
    }

    void StartParagraph(xmlNode* p) {
        const xmlNode* pPr = Child(p, "pPr");
        // A paragraph without pStyle takes the document's default paragraph style.
        const QString style = pPr && Child(pPr, "pStyle") ? Attr(Child(pPr, "pStyle"), "val")
                                                          : m_styles.defaultParagraph;
        // The style chain's language, else the document default.
        m_paragraphLanguage = m_styles.Language(style).value_or(m_styles.language);
        int heading = m_styles.Heading(style);
        // The paragraph's own outline level overrides its style's heading, as in DocxStyles.
        if (pPr && Child(pPr, "outlineLvl")) {
            const int level = Attr(Child(pPr, "outlineLvl"), "val").toInt();
            if (level < 9)
                heading = std::clamp(level + 1, 1, 6);
        }
        m_paragraphBold = m_styles.Flag(style, &Style::bold);
        m_paragraphItalic = m_styles.Flag(style, &Style::italic);
        // Numbering applies only to paragraphs that are not headings. ilvl is clamped to 0..8,
        // giving list depths 1..9; a missing ilvl reads as 0.
        if (const xmlNode* numPr = pPr ? Child(pPr, "numPr") : nullptr; numPr && !heading) {
            const int level = std::clamp(
                Attr(Child(numPr, "ilvl") ? Child(numPr, "ilvl") : numPr, "val").toInt(), 0, 8);
            const QString numId =
                Child(numPr, "numId") ? Attr(Child(numPr, "numId"), "val") : QString();
            const QString marker = m_numbering.Next(numId, level);
            // An empty marker, for numId 0 or format "none", leaves the paragraph an ordinary one.
            if (!marker.isEmpty()) {
                m_out.StartBlock(Block::Type::ListItem, level + 1, marker);
                return;
            }
        }
        if (heading)
            m_out.StartBlock(Block::Type::Heading, heading);
        else
            m_out.StartBlock(Block::Type::Paragraph);
    }

    FlowBuilder& m_out;
    const Styles& m_styles;
    DocxNumbering& m_numbering;
    // Bold and italic as pushed by each open run, innermost last.
    std::vector<std::pair<bool, bool>> m_runStyle;
    bool m_paragraphBold = false;
    bool m_paragraphItalic = false;
    QString m_paragraphLanguage;
};

// ---- ODT ----

// The language of text properties (fo:language with fo:country), when they
// name one.
std::optional<QString> OdfLanguage(const xmlNode* text) {
    // Language is read only when fo:language is present. "fr" with "CA" becomes the code of
    // "fr-CA"; "fr" with country "none" or no country becomes "fr". A language that is not a tag
    // gets no country added.
    if (!text || !XmlTree::HasAttr(text, "language"))
        return std::nullopt;
    const QString language = Attr(text, "language");
    const QString country = Attr(text, "country");
    if (country.isEmpty() || country == u"none" || FlowText::LanguageCode(language).isEmpty())
        return FlowText::LanguageCode(language);
    return FlowText::LanguageCode(QString(language + u'-' + country));
}

// Reads the default paragraph style's language as the document default, and each style's parent,
// language, weight and slant into the shared Styles.
void AddOdfStyles(xmlNode* container, Styles& styles) {
    for (xmlNode* node = container ? container->children : nullptr; node; node = node->next) {
        if (Is(node, "default-style") && Attr(node, "family") == u"paragraph") {
            if (const std::optional<QString> language = OdfLanguage(Child(node, "text-properties")))
                styles.language = *language;
        }
        if (!Is(node, "style"))
            continue;
        Style style;
        style.parent = Attr(node, "parent-style-name");
        if (const xmlNode* text = Child(node, "text-properties")) {
            style.language = OdfLanguage(text);
            const QString weight = Attr(text, "font-weight");
            if (!weight.isEmpty())
                style.bold = weight == u"bold" || weight.toInt() >= 600;
            const QString slant = Attr(text, "font-style");
            if (!slant.isEmpty())
                style.italic = slant == u"italic" || slant == u"oblique";
        }
        // Called for styles.xml and then for content.xml, so a same-named later style replaces an
        // earlier one.
        styles.byName.insert(Attr(node, "name"), style);
    }
}

// Which list styles number their items, level by level (1 the top).
using ListStyles = QHash<QString, QHash<int, bool>>;

void AddOdfListStyles(xmlNode* container, ListStyles& lists) {
    for (xmlNode* node = container ? container->children : nullptr; node; node = node->next) {
        if (!Is(node, "list-style"))
            continue;
        QHash<int, bool>& levels = lists[Attr(node, "name")];
        for (xmlNode* level = node->children; level; level = level->next) {
            // A numbered level counts as numbered only with a non-empty num-format. Bullet levels
            // are false, and levels that are not listed read as false too.
            if (Is(level, "list-level-style-number"))
                levels.insert(Attr(level, "level").toInt(), !Attr(level, "num-format").isEmpty());
            else if (Is(level, "list-level-style-bullet"))
                levels.insert(Attr(level, "level").toInt(), false);
        }
    }
}

// Walks an ODT text body. It keeps a stack of open lists, a stack of pushed styles, and the marker
// waiting for a list item's first paragraph.
class OdtConverter {
public:
    OdtConverter(FlowBuilder& out, const Styles& styles, const ListStyles& lists)
        : m_out(out), m_styles(styles), m_listStyles(lists) {}

    void Run(xmlNode* text) {
        XmlTree::Walk(
            text, [this](xmlNode* n) { return Enter(n); }, [this](xmlNode* n) { Leave(n); });
        m_out.EndBlock();
    }

private:
    struct List {
        QString style;
        int next = 1;
    };

    bool Enter(xmlNode* node) {
        if (node->type == XML_TEXT_NODE) {
            m_out.Text(XmlTree::Text(node));
            return false;
        }
        if (node->type != XML_ELEMENT_NODE)
            return false;
        // These elements and everything below them are dropped.
        for (const char* skipped :
             {"note", "annotation", "annotation-end", "tracked-changes", "sequence-decls", "frame",
              "image", "bookmark-start", "soft-page-break", "variable-decls", "user-field-decls"}) {
            if (std::strcmp(XmlTree::Name(node), skipped) == 0)
                return false;
        }
        if (Is(node, "h")) {
            bool ok = false;
            const int level = Attr(node, "outline-level").toInt(&ok);
            // A missing or non-numeric outline level gives heading 1; levels above 6 become 6.
            m_out.StartBlock(Block::Type::Heading, ok ? std::clamp(level, 1, 6) : 1);
            PushStyle(node);
        } else if (Is(node, "p")) {
            // Only a list item's first paragraph takes the marker, at the current list depth.
            // Since the marker is then cleared, later paragraphs of the item are plain paragraphs.
            if (!m_item.isEmpty()) {
                m_out.StartBlock(Block::Type::ListItem, static_cast<int>(m_lists.size()), m_item);
                m_item.clear();
            } else {
                m_out.StartBlock(Block::Type::Paragraph);
            }
            PushStyle(node);
        } else if (Is(node, "span") || Is(node, "a")) {
            PushStyle(node);
        } else if (Is(node, "list")) {
            // A list ends the open block. A nested list that names no style takes its enclosing
            // list's style.
            m_out.EndBlock();
            QString style = Attr(node, "style-name");
            if (style.isEmpty() && !m_lists.empty())
                style = m_lists.back().style;
            m_lists.push_back(List{style, 1});
        } else if (Is(node, "list-item")) {
            m_item = QStringLiteral("\u2022");
            if (!m_lists.empty()) {
                List& list = m_lists.back();
                // Numbered when the list style numbers the level equal to the current depth (1 the
                // top). An unknown style or level gives a bullet.
                if (m_listStyles.value(list.style).value(static_cast<int>(m_lists.size())))
                    m_item = QString::number(list.next++) + QLatin1Char('.');
            }
        } else if (Is(node, "list-header")) {
            // A list header's paragraphs get no marker.
            m_item.clear();
        } else if (Is(node, "s")) {
            // An ODF space element is read as one space.
            m_out.Text(u" ");
            return false;
        } else if (Is(node, "tab")) {
            m_out.Text(u"\t");
            return false;
        } else if (Is(node, "line-break")) {
            m_out.LineBreak();
            return false;
        } else if (Is(node, "table-cell")) {
            // A table cell ends the open block, so neighboring cells do not run together.
            m_out.EndBlock();
        }
        return true;
    }

    void Leave(xmlNode* node) {
        if (Is(node, "h") || Is(node, "p")) {
            PopStyle();
            m_out.EndBlock();
        } else if (Is(node, "span") || Is(node, "a")) {
            PopStyle();
        } else if (Is(node, "list")) {
            if (!m_lists.empty())
                m_lists.pop_back();
            // Ending the block after a list keeps the following text out of its last item.
            m_out.EndBlock();
        } else if (Is(node, "list-item")) {
            // Clears a marker that no paragraph used.
            m_item.clear();
        }
    }

    // Bold and italic come from the style chain. The language is the style's own; otherwise it is
    // the document default at the outermost style, or the surrounding language when nested.
    void PushStyle(xmlNode* node) {
        const QString style = Attr(node, "style-name");
        const bool bold = m_styles.Flag(style, &Style::bold);
        const bool italic = m_styles.Flag(style, &Style::italic);
        if (bold)
            m_out.PushBold();
        if (italic)
            m_out.PushItalic();
        // A style without a language keeps the one of the text around it.
        m_out.PushLanguage(m_styles.Language(style).value_or(
            m_styleStack.empty() ? m_styles.language : m_out.Language()));
        m_styleStack.push_back({bold, italic});
    }

    void PopStyle() {
        // Guards against a Leave with no matching push.
        if (m_styleStack.empty())
            return;
        m_out.PopLanguage();
        if (m_styleStack.back().first)
            m_out.PopBold();
        if (m_styleStack.back().second)
            m_out.PopItalic();
        m_styleStack.pop_back();
    }

    FlowBuilder& m_out;
    const Styles& m_styles;
    const ListStyles& m_listStyles;
    std::vector<List> m_lists;
    std::vector<std::pair<bool, bool>> m_styleStack;
    QString m_item; // the marker for the list item's first paragraph
};

} // namespace

std::vector<Block> ReadDocx(QByteArrayView bytes) {
    ZipArchive zip(bytes);
    const Styles styles = DocxStyles(zip);
    // One numbering object serves the whole document, so list counters continue from paragraph to
    // paragraph.
    DocxNumbering numbering(zip);
    const XmlTree::Doc doc = XmlTree::ParseXml(zip.Read(QStringLiteral("word/document.xml")),
                                               QStringLiteral("word/document.xml"));
    xmlNode* body = Child(xmlDocGetRootElement(doc.get()), "body");
    FlowBuilder out;
    // A document without w:body yields no blocks.
    if (body)
        DocxConverter(out, styles, numbering).Run(body);
    return out.Take();
}

std::vector<Block> ReadOdt(QByteArrayView bytes) {
    ZipArchive zip(bytes);
    Styles styles;
    ListStyles lists;
    // styles.xml is optional; content.xml is read in any case.
    if (zip.Contains(QStringLiteral("styles.xml"))) {
        const XmlTree::Doc doc =
            XmlTree::ParseXml(zip.Read(QStringLiteral("styles.xml")), QStringLiteral("styles.xml"));
        xmlNode* root = xmlDocGetRootElement(doc.get());
        AddOdfStyles(Child(root, "styles"), styles);
        AddOdfListStyles(Child(root, "styles"), lists);
    }
    const XmlTree::Doc doc =
        XmlTree::ParseXml(zip.Read(QStringLiteral("content.xml")), QStringLiteral("content.xml"));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    // Automatic styles from content.xml go into the same maps after the common ones, so both kinds
    // resolve by name.
    AddOdfStyles(Child(root, "automatic-styles"), styles);
    AddOdfListStyles(Child(root, "automatic-styles"), lists);
    FlowBuilder out;
    // Only the office:body/office:text element is read; without it the result is empty.
    if (xmlNode* text = Child(Child(root, "body"), "text"))
        OdtConverter(out, styles, lists).Run(text);
    return out.Take();
}

} // namespace OfficeText
