// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formats/HtmlText.h"

#include "platform/formats/XmlTree.h"

#include <QStringList>

#include <cstring>
#include <optional>
#include <vector>

using FlowText::Block;
using FlowText::FlowBuilder;
using XmlTree::Attr;
using XmlTree::Name;

namespace HtmlText {

namespace {

// strcasecmp makes the match ignore case, so "P" and "p" both match "p".
bool NameIn(const xmlNode* node, std::initializer_list<const char*> names) {
    const char* name = Name(node);
    for (const char* candidate : names) {
        if (strcasecmp(name, candidate) == 0)
            return true;
    }
    return false;
}

// Never text for a listener.
bool Unread(const xmlNode* node) {
    // An element is dropped by its name, by a hidden attribute with any value, by
    // aria-hidden="true" in any case, or by an inline style with display:none. Spaces are removed
    // first, so "display: none" matches too.
    return NameIn(node, {"head",   "script", "style",    "noscript", "template", "svg",
                         "math",   "iframe", "object",   "embed",    "canvas",   "select",
                         "button", "input",  "textarea", "img",      "video",    "audio",
                         "map",    "title",  "meta",     "link"}) ||
           XmlTree::HasAttr(node, "hidden") ||
           Attr(node, "aria-hidden").compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0 ||
           Attr(node, "style")
               .remove(QLatin1Char(' '))
               .contains(QLatin1StringView("display:none"), Qt::CaseInsensitive);
}

// The furniture of a web page around its article.
bool Furniture(const xmlNode* node) {
    if (NameIn(node, {"nav", "header", "footer", "aside", "form", "menu", "dialog", "label"}))
        return true;
    const QString role = Attr(node, "role").toLower();
    if (role == u"navigation" || role == u"banner" || role == u"contentinfo" ||
        role == u"complementary" || role == u"search" || role == u"menu" || role == u"dialog")
        return true;
    // These are matched as whole words of class and id, split on spaces. class="ad banner" is
    // furniture; class="header-ad" and id="adventure" are not.
    static const QStringList kWords{
        QStringLiteral("nav"),     QStringLiteral("navbar"),     QStringLiteral("menu"),
        QStringLiteral("sidebar"), QStringLiteral("breadcrumb"), QStringLiteral("breadcrumbs"),
        QStringLiteral("footer"),  QStringLiteral("cookie"),     QStringLiteral("cookies"),
        QStringLiteral("share"),   QStringLiteral("social"),     QStringLiteral("comments"),
        QStringLiteral("advert"),  QStringLiteral("ad"),         QStringLiteral("ads"),
        QStringLiteral("related"), QStringLiteral("newsletter"), QStringLiteral("skip-link")};
    const QString names = Attr(node, "class") + QLatin1Char(' ') + Attr(node, "id");
    for (const QString& word : names.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (kWords.contains(word))
            return true;
    }
    return false;
}

bool BlockElement(const xmlNode* node) {
    // Elements that break the text into a block of their own. header, footer and nav are listed so
    // they still break blocks when they are kept, outside article mode.
    return NameIn(node, {"p",        "div",    "section",    "article", "main",    "blockquote",
                         "address",  "figure", "figcaption", "dd",      "dt",      "dl",
                         "center",   "header", "footer",     "nav",     "aside",   "td",
                         "th",       "tr",     "caption",    "table",   "ul",      "ol",
                         "body",     "html",   "hr",         "details", "summary", "form",
                         "fieldset", "legend", "hgroup",     "option"});
}

int HeadingLevel(const xmlNode* node) {
    const char* name = Name(node);
    // Only h or H, one digit 1 to 6, then the end: "H2" gives 2, while "h7" and "h10" give 0.
    if ((name[0] == 'h' || name[0] == 'H') && name[1] >= '1' && name[1] <= '6' && name[2] == 0)
        return name[1] - '0';
    return 0;
}

// The amount of text below `node`, for choosing the article.
qsizetype TextSize(xmlNode* node) {
    // Counts UTF-8 bytes of text, not characters. The first callback's result decides whether the
    // walk goes below a node, so text inside unread elements such as scripts is not counted.
    qsizetype size = 0;
    XmlTree::Walk(
        node,
        [&](xmlNode* n) {
            if (n->type == XML_TEXT_NODE && n->content)
                size += static_cast<qsizetype>(std::strlen(reinterpret_cast<char*>(n->content)));
            return n->type == XML_ELEMENT_NODE && !Unread(n);
        },
        [](xmlNode*) {});
    return size;
}

// The page's main article: the <article> with the most text, else <main>,
// else the body.
xmlNode* ArticleRoot(xmlNode* body) {
    // An article's subtree is not searched, so a nested article is counted only within its outer
    // one. Ties keep the earlier article. Since bestSize starts at 0, an article without text is
    // never chosen. main is the first one in document order.
    xmlNode* best = nullptr;
    qsizetype bestSize = 0;
    xmlNode* main = nullptr;
    XmlTree::Walk(
        body,
        [&](xmlNode* n) {
            if (n->type != XML_ELEMENT_NODE || Unread(n))
                return false;
            if (NameIn(n, {"article"})) {
                const qsizetype size = TextSize(n);
                if (size > bestSize) {
                    best = n;
                    bestSize = size;
                }
                return false;
            }
            if (!main && (NameIn(n, {"main"}) || Attr(n, "role").toLower() == u"main"))
                main = n;
            return true;
        },
        [](xmlNode*) {});
    if (best)
        return best;
    return main ? main : body;
}

// The language an element declares by "lang" or "xml:lang" (the latter
// first, as XHTML has it), as a language code; none when it declares none.
std::optional<QString> DeclaredLanguage(const xmlNode* node) {
    // xml:lang, or lang in the xml namespace, wins and ends the search. A plain lang in any case
    // is taken only while nothing has been found. An empty or "und" value still counts as a
    // declaration and yields an empty code, which means no language for the text below. For
    // lang="en" xml:lang="fr" the result is "fr".
    std::optional<QString> found;
    for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
        const char* name = reinterpret_cast<const char*>(attr->name);
        const bool xmlLang =
            std::strcmp(name, "xml:lang") == 0 ||
            (std::strcmp(name, "lang") == 0 && attr->ns && attr->ns->prefix &&
             std::strcmp(reinterpret_cast<const char*>(attr->ns->prefix), "xml") == 0);
        if (!xmlLang && (found || strcasecmp(name, "lang") != 0))
            continue;
        // The attribute's value is the concatenation of its text children.
        QString value;
        for (const xmlNode* child = attr->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE && child->content)
                value += QString::fromUtf8(reinterpret_cast<const char*>(child->content));
        }
        found = FlowText::LanguageCode(value);
        if (xmlLang)
            break;
    }
    return found;
}

class Converter {
public:
    Converter(FlowBuilder& out, bool article) : m_out(out), m_article(article) {}

    void Run(xmlNode* root) {
        // The language in force where the text starts: the nearest one
        // declared at or above it.
        std::optional<QString> language;
        // Walks up through element ancestors only, stopping at the document node. If nothing is
        // declared, the builder's language in force is kept, as set by whoever called AddTree.
        for (const xmlNode* n = root; n && n->type == XML_ELEMENT_NODE && !language; n = n->parent)
            language = DeclaredLanguage(n);
        m_out.PushLanguage(language.value_or(m_out.Language()));
        XmlTree::Walk(
            root, [this](xmlNode* n) { return Enter(n); }, [this](xmlNode* n) { Leave(n); });
        // Closes the last block the walk left open.
        m_out.EndBlock();
        m_out.PopLanguage();
    }

private:
    struct List {
        bool ordered = false;
        int next = 1;
    };

    bool Enter(xmlNode* node) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            // Text and CDATA both go through Text, which collapses white space outside
            // preformatted blocks.
            m_out.Text(XmlTree::Text(node));
            return false;
        }
        if (node->type != XML_ELEMENT_NODE)
            return false;
        // Returning false keeps the walk out of the element's whole subtree.
        if (Unread(node) || (m_article && Furniture(node)))
            return false;
        // Every entered element pushes a language, its own or the inherited one, to match the
        // PopLanguage in Leave.
        m_out.PushLanguage(DeclaredLanguage(node).value_or(m_out.Language()));
        if (const int level = HeadingLevel(node)) {
            m_out.StartBlock(Block::Type::Heading, level);
        } else if (NameIn(node, {"ul", "ol", "menu"})) {
            // A list ends the open block so its items do not join the text before it. A valid
            // start attribute sets the first number: <ol start="3"> numbers its items "3.", "4.",
            // and so on.
            m_out.EndBlock();
            List list;
            list.ordered = NameIn(node, {"ol"});
            bool ok = false;
            const int start = Attr(node, "start").toInt(&ok);
            if (ok)
                list.next = start;
            m_lists.push_back(list);
        } else if (NameIn(node, {"li"})) {
            // The bullet is used unless the innermost list is ordered. An li outside any list gets
            // a bullet at depth 1; otherwise its level is the nesting depth of lists.
            QString marker = QStringLiteral("\u2022");
            if (!m_lists.empty() && m_lists.back().ordered)
                marker = QString::number(m_lists.back().next++) + QLatin1Char('.');
            m_out.StartBlock(Block::Type::ListItem,
                             static_cast<int>(std::max<size_t>(1, m_lists.size())), marker);
        } else if (NameIn(node, {"pre"})) {
            m_out.StartBlock(Block::Type::Preformatted);
        } else if (NameIn(node, {"br"})) {
            m_out.LineBreak();
        } else if (BlockElement(node)) {
            m_out.StartBlock(Block::Type::Paragraph);
        }
        // Bold and italic are pushed independently of the block choice, so a <b> that is also a
        // block element does both.
        if (NameIn(node, {"b", "strong"}))
            m_out.PushBold();
        if (NameIn(node, {"i", "em", "cite", "dfn", "var"}))
            m_out.PushItalic();
        return true;
    }

    void Leave(xmlNode* node) {
        if (NameIn(node, {"b", "strong"}))
            m_out.PopBold();
        if (NameIn(node, {"i", "em", "cite", "dfn", "var"}))
            m_out.PopItalic();
        if (NameIn(node, {"ul", "ol", "menu"}) && !m_lists.empty())
            m_lists.pop_back();
        // br is not a block element, so leaving it ends nothing. menu is named here because
        // BlockElement does not list it.
        if (HeadingLevel(node) || NameIn(node, {"li", "pre", "ul", "ol", "menu"}) ||
            BlockElement(node))
            m_out.EndBlock();
        m_out.PopLanguage();
    }

    FlowBuilder& m_out;
    bool m_article;
    // Open lists, innermost last, each with the number its next item takes.
    std::vector<List> m_lists;
};

} // namespace

void AddTree(xmlNode* root, FlowBuilder& out, bool article) {
    // A null root adds nothing.
    if (!root)
        return;
    Converter converter(out, article);
    // In article mode the walk starts at the chosen article, not at the root given.
    converter.Run(article ? ArticleRoot(root) : root);
}

std::vector<Block> Read(QByteArrayView bytes, bool article) {
    const XmlTree::Doc doc = XmlTree::ParseHtml(bytes);
    // Input with no root element yields an empty block list.
    xmlNode* root = xmlDocGetRootElement(doc.get());
    FlowBuilder out;
    if (root) {
        xmlNode* body = XmlTree::Find(root, "body");
        // A page without a body element: its text is what there is.
        AddTree(body ? body : root, out, article);
    }
    return out.Take();
}

} // namespace HtmlText
