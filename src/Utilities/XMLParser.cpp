/*
 * Loads an XML configuration file with libxml2 and answers XPath queries on it. The value getters
 * let setCurNode select a node through get_nodeset, copy its text and keep it as a Str in mValues.
 * The pointer they return is valid only until the next getXMLValue or getXMLPropVal, which clears
 * that store. A missing value ends the process, whereas a file that fails to parse is only
 * recorded, for isParsed and getProblem to report.
 */
#include "Utilities/XMLParser.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include <unistd.h>

namespace
{
// libxml2 writes its own lines for a missing or malformed file; the reader says what went wrong in one.
void ignoreLibxmlMessage(void*, char const*, ...)
{
}

// The reason a file could not be parsed: the system's for an unreadable file, else the parser's first error.
std::string parseProblem(std::string const& fileName)
{
    // access is asked first because its errno gives a plain reason, such as a missing file, that
    // must be read before another call changes it.
    if (access(fileName.c_str(), R_OK) != 0)
    {
        return std::strerror(errno);
    }
    xmlError const* const error = xmlGetLastError();
    if (error == nullptr || error->message == nullptr)
    {
        return "not well-formed XML";
    }
    std::string message = error->message;
    // The parser's messages end with a newline, which would break the one-line report. For a
    // message of blanks alone npos + 1 wraps to 0 and everything is erased.
    message.erase(message.find_last_not_of(" \n") + 1);
    return "not well-formed XML, line " + std::to_string(error->line) + ": " + message;
}
// No value of the file comes near this; a longer one (a formation padded with blanks, say) would go into
// every command that carries it.
constexpr std::size_t kMaxValueLength = 1024; // characters
} // namespace

XMLParser::XMLParser()
    : mDoc(nullptr), mRoot(nullptr), mCurNode(nullptr), mContext(nullptr), mResult(nullptr),
      mFileName("Configs/configure.xml"), mEmpty(false), mParsed(false)
{
    readXMLFile(mFileName);
}

XMLParser::~XMLParser()
{
    releaseResult();
    if (mDoc != nullptr)
    {
        xmlFreeDoc(mDoc);
    }
}

// Replaces the current document, so nodes taken from the old one become invalid. The name is taken
// by value, which lets the constructor pass mFileName itself although the first statement assigns
// to that field.
bool XMLParser::readXMLFile(std::string fileName)
{
    mFileName = std::move(fileName);
    if (mDoc != nullptr)
    {
        xmlFreeDoc(mDoc);
    }
    // Both pointers lead into the tree just freed and must not outlive it, even when the new parse
    // fails.
    mRoot = nullptr;
    mCurNode = nullptr;
    xmlSetGenericErrorFunc(nullptr, ignoreLibxmlMessage);
    // Clears the library's last error, so that parseProblem cannot report one from an earlier
    // parse.
    xmlResetLastError();
    mDoc = xmlParseFile(mFileName.c_str());
    if (mDoc == nullptr)
    {
        std::cout << "xmlParser::readXMLFile-->Document not parsed successfully" << std::endl;
        mParsed = false;
        mProblem = parseProblem(mFileName);
        return false;
    }
    mRoot = xmlDocGetRootElement(mDoc);
    if (mRoot == nullptr)
    {
        mEmpty = true;
        std::cout << "xmlParser::readXMLFile-->Empty document" << std::endl;
        mProblem = "an empty document";
        return false;
    }
    mProblem.clear();
    mParsed = true;
    mEmpty = false;
    mCurNode = mRoot;
    return true;
}

bool XMLParser::isParsed() const
{
    return mParsed;
}

std::string const& XMLParser::getFileName() const
{
    return mFileName;
}

std::string const& XMLParser::getProblem() const
{
    return mProblem;
}

// Only the pointer type changes; nothing is copied or recoded, so the text must already be in the
// UTF-8 that libxml2 expects.
xmlChar const* XMLParser::convertCharToXmlChar(char const* text)
{
    return reinterpret_cast<xmlChar const*>(text);
}

// Evaluates the expression on the whole document. A result that is not null holds at least one
// node, which the callers rely on when they use nodesetval unchecked, and it must be freed with
// xmlXPathFreeObject. Null covers no document, an invalid expression and no match alike.
xmlXPathObjectPtr XMLParser::get_nodeset(unsigned char const* xpath)
{
    // Without a document there is nothing to search, so no context is made for it.
    mContext = mDoc != nullptr ? xmlXPathNewContext(mDoc) : nullptr;
    if (mContext == nullptr)
    {
        std::cout << "context is NULL\n";
        return nullptr;
    }
    xmlXPathObjectPtr result = xmlXPathEvalExpression(xpath, mContext);
    xmlXPathFreeContext(mContext);
    mContext = nullptr;
    if (result == nullptr)
    {
        std::cout << "xmlXPathEvalExpression return NULL\n";
        return nullptr;
    }
    xmlNodeSetPtr nodes = result->nodesetval;
    // An expression that yields a number or a text, such as count(//a), has no node set and is
    // treated like an empty match.
    if (nodes == nullptr || nodes->nodeNr == 0 || nodes->nodeTab == nullptr)
    {
        xmlXPathFreeObject(result);
        std::cout << "nodeset is empty\n";
        return nullptr;
    }
    return result;
}

void XMLParser::releaseResult()
{
    if (mResult != nullptr)
    {
        xmlXPathFreeObject(mResult);
        mResult = nullptr;
    }
}

// Selects the match with the given zero-based index. With no match, or an index outside 0 to
// nodeNr - 1, it returns false and mCurNode stays where it was.
bool XMLParser::setCurNode(char const* xpath, int index)
{
    mResult = get_nodeset(convertCharToXmlChar(xpath));
    bool found = false;
    if (mResult != nullptr)
    {
        if (index >= 0 && index < mResult->nodesetval->nodeNr)
        {
            // An element belongs to the document and not to the result, so the pointer outlives
            // releaseResult below.
            mCurNode = mResult->nodesetval->nodeTab[index];
            found = true;
        }
        releaseResult();
    }
    if (!found)
    {
        std::cout << "Your xpath \"" << xpath << "\" returns an empty result!" << std::endl;
    }
    return found;
}

void XMLParser::exitForMissingValue(std::string const& message, char const* xpath) const
{
    std::cout << message << std::endl;
    // Without a document every key is missing; naming the first one would mislead.
    if (mParsed)
    {
        std::cerr << xpath << " has no value in " << mFileName << std::endl;
    }
    std::exit(1);
}

// Stores a value for the getter to return. A text of 1024 characters is still kept; one of 1025
// goes to refuse, which does not return.
void XMLParser::keepValue(std::string text, char const* xpath)
{
    if (text.size() > kMaxValueLength)
    {
        Str::refuse(xpath, text, "a value is at most 1024 characters long");
    }
    mValues.emplace_back(std::move(text), xpath);
}

Str* XMLParser::getXMLValue(char const* xpath, int index)
{
    // Emptied first, so that the emptiness test below speaks of this call alone and an earlier
    // value is never returned for a missing one.
    mValues.clear();
    if (setCurNode(xpath, index) && mCurNode->children != nullptr)
    {
        // The text of an element is a child node of its own: for <a>5</a> the first child holds
        // "5", while <a/> has no child and counts as missing. Only this first child is read.
        mCurNode = mCurNode->children;
        xmlChar* content = xmlNodeGetContent(mCurNode);
        if (content != nullptr)
        {
            std::string text(reinterpret_cast<char const*>(content));
            // libxml2 allocated the content for the caller; it is released once the copy exists,
            // before keepValue can end the process.
            xmlFree(content);
            keepValue(std::move(text), xpath);
        }
    }
    if (mValues.empty())
    {
        exitForMissingValue(std::string("XMLParser::getXMLVal-->returns an invalid value. Xpath = ") + xpath +
                                " Exiting...",
                            xpath);
    }
    return &mValues.front();
}

// Gives the upper bound for the index of the getters: with 3 matches 0 to 2 are valid. Nodes
// without text are counted too, and getXMLValue ends the process on those.
int XMLParser::getXMLValueCount(char const* xpath)
{
    mResult = get_nodeset(convertCharToXmlChar(xpath));
    if (mResult == nullptr)
    {
        return 0;
    }
    int const count = mResult->nodesetval->nodeNr;
    releaseResult();
    return count;
}

Str* XMLParser::getXMLPropVal(char const* xpath, char const* prop, int index)
{
    mValues.clear();
    if (setCurNode(xpath, index))
    {
        // Null means that the attribute is absent; one that is present but empty yields an empty
        // text, which is kept as a value.
        xmlChar* value = xmlGetProp(mCurNode, convertCharToXmlChar(prop));
        if (value != nullptr)
        {
            std::string text(reinterpret_cast<char const*>(value));
            xmlFree(value);
            keepValue(std::move(text), xpath);
        }
    }
    if (mValues.empty())
    {
        exitForMissingValue(std::string("XMLParser::getXMLPropVal-->returns an invalid value. Xpath = ") +
                                xpath + " prop = " + prop + " Exiting...",
                            xpath);
    }
    return &mValues.front();
}
