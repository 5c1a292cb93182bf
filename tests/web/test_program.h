// The widget tests of the web build as one program (cmake/Web.cmake): each test's entry by name.
#pragma once

struct TimeWebTest
{
    const char *name;
    int (*main)(int argc, char *argv[]);
};

extern const TimeWebTest timeWebTests[];
extern const int timeWebTestCount;
