// Fresh working folder with a small configuration, and the configuration reader and logs it serves.
#pragma once

#include <string>

#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

class WorldTestEnvironment
{
  public:
    explicit WorldTestEnvironment(const kestro::test::TestConfig& config = kestro::test::TestConfig())
    {
        mFolder.writeConfig(config.xml());
        mFolder.enter();
        StaticModule<XMLParser>::init();
        StaticModule<Logger>::init();
    }

    const kestro::test::TempFolder& folder() const { return mFolder; }

  private:
    kestro::test::TempFolder mFolder;
};
