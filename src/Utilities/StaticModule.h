// Process-wide singleton holder: each service is created once with init() and never destroyed.
#pragma once

#include <cassert>

template <typename T> class StaticModule
{
  public:
    static void init()
    {
        assert(s_instance == nullptr && "StaticModule::init called twice");
        s_instance = new T;
    }

    static T& getInstance()
    {
        assert(s_instance != nullptr && "StaticModule::getInstance before init");
        return *s_instance;
    }

    static T* getInstancePtr()
    {
        assert(s_instance != nullptr && "StaticModule::getInstancePtr before init");
        return s_instance;
    }

  private:
    static T* s_instance;
};

template <typename T> T* StaticModule<T>::s_instance = nullptr;
