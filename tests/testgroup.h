#pragma once
// The main of a test program that holds several test files (cmake/TestGroup.cmake): the first
// argument names the file whose test runs, the rest goes to QtTest as usual. "--list" prints the
// names.
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// QtTest's own bodies of the two variants, which it writes into main() only.
#define TESTGROUP_GUILESS_MAIN_IMPL(T)                                                             \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<T>();                                      \
    QCoreApplication app(argc, argv);                                                              \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                                       \
    T tc;                                                                                          \
    return QTest::qExec(&tc, argc, argv);
#define TESTGROUP_APPLESS_MAIN_IMPL(T)                                                             \
    T tc;                                                                                          \
    return QTest::qExec(&tc, argc, argv);

// Q_DECLARE_METATYPE in a test file of a group: Qt's declaration must stand outside the file's
// namespace (TESTGROUP_NS), while the type may be one of the file's own; an alias in the namespace
// names it for both.
#define TESTGROUP_CAT2(a, b) a##b
#define TESTGROUP_CAT(a, b) TESTGROUP_CAT2(a, b)
#define TESTGROUP_METATYPE_OUTSIDE(T) Q_DECLARE_METATYPE_IMPL(T)
#define TESTGROUP_DECLARE_METATYPE(T)                                                              \
    using TESTGROUP_CAT(GroupMetaType, __LINE__) = T;                                              \
    }                                                                                              \
    TESTGROUP_METATYPE_OUTSIDE(TESTGROUP_NS::TESTGROUP_CAT(GroupMetaType, __LINE__))               \
    namespace TESTGROUP_NS {

namespace testgroup {

struct Entry
{
    const char* name;
    int (*main)(int, char**);
};

inline int run(int argc, char* argv[], std::initializer_list<Entry> entries)
{
    if (argc >= 2) {
        for (const Entry& e : entries) {
            if (std::strcmp(argv[1], e.name) != 0)
                continue;
            // The program's own name stays first, the test's name drops out.
            for (int i = 1; i + 1 < argc; ++i)
                argv[i] = argv[i + 1];
            argv[argc - 1] = nullptr;
            return e.main(argc - 1, argv);
        }
    }
    const bool list = argc >= 2 && std::strcmp(argv[1], "--list") == 0;
    if (!list)
        std::fprintf(stderr, "Usage: %s <test> [QtTest options]; the tests:\n", argv[0]);
    for (const Entry& e : entries)
        std::fprintf(list ? stdout : stderr, "%s\n", e.name);
    return list ? 0 : 2;
}

} // namespace testgroup
