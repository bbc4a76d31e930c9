# The optional parts of the build. Each is on by default; a part whose
# dependency is missing turns itself off with one message instead of failing.

option(BUILD_TESTING "Build the QtTest suites (they need the simulator)" ON)
option(QUORVEL_BUILD_SIMULATOR "Build converter-sim, the simulated Converter (needs Qt SerialBus)" ON)
option(QUORVEL_BUILD_CLI "Build quorvelctl, the command-line companion (needs Qt Svg for its trend pictures)" ON)
option(QUORVEL_BUILD_MONITOR "Build quorvelctl monitor, the Prometheus exporter (needs prometheus-cpp and civetweb)" ON)
option(QUORVEL_BUILD_MQTT "Build quorvelctl monitor's MQTT publisher (needs libmosquitto)" ON)
option(QUORVEL_BUILD_BENCHMARKS "Build the benchmarks (need libmodbus, Qt Test and the simulator)" ON)

# quorvel_require(<part option> <condition variable> <what the part needs>)
# Turns the part off for this configuration when the condition is false.
macro(quorvel_require part condition needed)
    if(${part} AND NOT ${condition})
        message(STATUS "${part} is off: it needs ${needed}")
        set(${part} OFF)
    endif()
endmacro()

if(QUORVEL_BUILD_SIMULATOR)
    find_package(Qt6 QUIET COMPONENTS SerialBus)
    quorvel_require(QUORVEL_BUILD_SIMULATOR Qt6SerialBus_FOUND "Qt SerialBus (Debian: qt6-serialbus-dev)")
endif()

if(QUORVEL_BUILD_CLI)
    find_package(Qt6 QUIET COMPONENTS Svg)
    quorvel_require(QUORVEL_BUILD_CLI Qt6Svg_FOUND "Qt SVG (Debian: qt6-svg-dev)")
endif()

quorvel_require(QUORVEL_BUILD_MONITOR QUORVEL_BUILD_CLI "quorvelctl (QUORVEL_BUILD_CLI), whose command it is")
if(QUORVEL_BUILD_MONITOR)
    find_package(prometheus-cpp QUIET CONFIG)
    find_package(civetweb QUIET CONFIG)
    if(TARGET prometheus-cpp::core AND TARGET civetweb::civetweb)
        set(QUORVEL_MONITOR_LIBRARIES_FOUND ON)
    endif()
endif()
quorvel_require(QUORVEL_BUILD_MONITOR QUORVEL_MONITOR_LIBRARIES_FOUND
                "prometheus-cpp and civetweb (Debian: prometheus-cpp-dev, libcivetweb-dev)")

quorvel_require(QUORVEL_BUILD_MQTT QUORVEL_BUILD_MONITOR "quorvelctl monitor (QUORVEL_BUILD_MONITOR), which it publishes from")
if(QUORVEL_BUILD_MQTT)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(LIBMOSQUITTO QUIET IMPORTED_TARGET libmosquitto)
    endif()
endif()
quorvel_require(QUORVEL_BUILD_MQTT LIBMOSQUITTO_FOUND "libmosquitto through pkg-config (Debian: libmosquitto-dev, pkgconf)")
if(QUORVEL_BUILD_MQTT)
    # The Sparkplug B profile's payloads: the compiler and its runtime.
    find_package(Protobuf QUIET)
endif()
quorvel_require(QUORVEL_BUILD_MQTT Protobuf_FOUND "protobuf (Debian: protobuf-compiler, libprotobuf-dev)")

if(BUILD_TESTING OR QUORVEL_BUILD_BENCHMARKS)
    find_package(Qt6 QUIET COMPONENTS Test)
endif()
quorvel_require(BUILD_TESTING Qt6Test_FOUND "Qt Test (Debian: qt6-base-dev)")
quorvel_require(BUILD_TESTING QUORVEL_BUILD_SIMULATOR "the simulator (QUORVEL_BUILD_SIMULATOR), which the tests talk to")

if(QUORVEL_BUILD_BENCHMARKS)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(LIBMODBUS QUIET IMPORTED_TARGET libmodbus)
    endif()
endif()
quorvel_require(QUORVEL_BUILD_BENCHMARKS LIBMODBUS_FOUND "libmodbus through pkg-config (Debian: libmodbus-dev, pkgconf)")
quorvel_require(QUORVEL_BUILD_BENCHMARKS Qt6Test_FOUND "Qt Test (Debian: qt6-base-dev)")
quorvel_require(QUORVEL_BUILD_BENCHMARKS QUORVEL_BUILD_SIMULATOR "the simulator (QUORVEL_BUILD_SIMULATOR), which the benchmarks talk to")
