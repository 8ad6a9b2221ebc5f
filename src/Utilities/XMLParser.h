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
    [[noreturn]] static void exitForMissingValue(std::string const& message);

    xmlDocPtr mDoc;
    xmlNodePtr mRoot;
    xmlNodePtr mCurNode;
    xmlXPathContextPtr mContext;
    xmlXPathObjectPtr mResult;
    std::string mFileName;
    bool mEmpty;
    bool mParsed;
    std::vector<Str> mValues;
};
