// Process-wide singleton holder: each service is created once with init() and never destroyed.
#pragma once

#include <cassert>

// Counts the services of every kind that this process has created; the test runner tells from it that a
// test left services behind.
struct StaticModules
{
    static int& Created()
    {
        static int count = 0;
        return count;
    }
};

template <typename T> class StaticModule
{
  public:
    static void init()
    {
        assert(s_instance == nullptr && "StaticModule::init called twice");
        s_instance = new T;
        ++StaticModules::Created();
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
