#include "Utilities/XMLParser.h"

#include <cstdlib>
#include <iostream>
#include <utility>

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

bool XMLParser::readXMLFile(std::string fileName)
{
    mFileName = std::move(fileName);
    if (mDoc != nullptr)
    {
        xmlFreeDoc(mDoc);
    }
    mRoot = nullptr;
    mCurNode = nullptr;
    mDoc = xmlParseFile(mFileName.c_str());
    if (mDoc == nullptr)
    {
        std::cout << "xmlParser::readXMLFile-->Document not parsed successfully" << std::endl;
        mParsed = false;
        return false;
    }
    mRoot = xmlDocGetRootElement(mDoc);
    if (mRoot == nullptr)
    {
        mEmpty = true;
        std::cout << "xmlParser::readXMLFile-->Empty document" << std::endl;
        return false;
    }
    mParsed = true;
    mEmpty = false;
    mCurNode = mRoot;
    return true;
}

xmlChar const* XMLParser::convertCharToXmlChar(char const* text)
{
    return reinterpret_cast<xmlChar const*>(text);
}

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

bool XMLParser::setCurNode(char const* xpath, int index)
{
    mResult = get_nodeset(convertCharToXmlChar(xpath));
    bool found = false;
    if (mResult != nullptr)
    {
        if (index >= 0 && index < mResult->nodesetval->nodeNr)
        {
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

void XMLParser::exitForMissingValue(std::string const& message)
{
    std::cout << message << std::endl;
    std::exit(1);
}

Str* XMLParser::getXMLValue(char const* xpath, int index)
{
    mValues.clear();
    if (setCurNode(xpath, index) && mCurNode->children != nullptr)
    {
        mCurNode = mCurNode->children;
        xmlChar* content = xmlNodeGetContent(mCurNode);
        if (content != nullptr)
        {
            mValues.emplace_back(std::string(reinterpret_cast<char const*>(content)));
            xmlFree(content);
        }
    }
    if (mValues.empty())
    {
        exitForMissingValue(std::string("XMLParser::getXMLVal-->returns an invalid value. Xpath = ") + xpath +
                            " Exiting...");
    }
    return &mValues.front();
}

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
        xmlChar* value = xmlGetProp(mCurNode, convertCharToXmlChar(prop));
        if (value != nullptr)
        {
            mValues.emplace_back(std::string(reinterpret_cast<char const*>(value)));
            xmlFree(value);
        }
    }
    if (mValues.empty())
    {
        exitForMissingValue(std::string("XMLParser::getXMLPropVal-->returns an invalid value. Xpath = ") +
                            xpath + " prop = " + prop + " Exiting...");
    }
    return &mValues.front();
}
