// Reads "Configs/configure.xml" once and answers XPath lookups into it.
#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <string>
#include <vector>

#include "Utilities/Str.h"

class XMLParser
{
  public:
    XMLParser();
    ~XMLParser();

    XMLParser(XMLParser const&) = delete;
    XMLParser& operator=(XMLParser const&) = delete;

    bool readXMLFile(std::string fileName);
    bool isParsed() const;
    std::string const& getFileName() const;
    // Why the last file could not be read ("" once one was read).
    std::string const& getProblem() const;

    // The pointer refers into the result list and is valid only until the next lookup.
    // A lookup that yields no value ends the process with status 1.
    Str* getXMLValue(char const* xpath, int index = 0);
    int getXMLValueCount(char const* xpath);
    Str* getXMLPropVal(char const* xpath, char const* prop, int index);

    bool setCurNode(char const* xpath, int index);
    xmlXPathObjectPtr get_nodeset(unsigned char const* xpath);
    static xmlChar const* convertCharToXmlChar(char const* text);

  private:
    void releaseResult();
    // The message on standard output, the key on standard error, then the end with status 1.
    [[noreturn]] void exitForMissingValue(std::string const& message, char const* xpath) const;
    // A value longer than any that the program reads ends the process, naming its key.
    void keepValue(std::string text, char const* xpath);

    xmlDocPtr mDoc;
    xmlNodePtr mRoot;
    xmlNodePtr mCurNode;
    xmlXPathContextPtr mContext;
    xmlXPathObjectPtr mResult;
    std::string mFileName;
    bool mEmpty;
    bool mParsed;
    std::string mProblem;
    std::vector<Str> mValues;
};
