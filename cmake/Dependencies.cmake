# Third-party libraries. Each is found once here so the folders only link them.
find_package(Eigen3 3.4 REQUIRED NO_MODULE)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# HDF5 is linked statically off Windows: the shared library also loads libcurl and a TLS
# stack at every start, for a remote-file driver the program never uses, which costs about a
# quarter of the program's start-up; the static library brings in only what our code calls.
# The fuzzers keep the shared library, which their leak suppressions name.
if(NOT WIN32 AND NOT ORVANE_FUZZ)
  set(HDF5_USE_STATIC_LIBRARIES ON)
  # A build folder configured before keeps the shared library it found unless told.
  if(HDF5_C_LIBRARY_hdf5 MATCHES "\\.so$")
    unset(HDF5_C_LIBRARY_hdf5 CACHE)
  endif()
endif()
find_package(HDF5 REQUIRED COMPONENTS C)
find_package(nlohmann_json 3 REQUIRED)
if(ORVANE_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
endif()
if(ORVANE_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ORVANE_BENCH)
  find_package(benchmark REQUIRED)
endif()

# HDF5's CMake config differs between platforms: wrap it in one target.
if(NOT TARGET orvane_hdf5)
  add_library(orvane_hdf5 INTERFACE)
  # The imported target of a static HDF5 lacks the libraries it needs; the variables hold them.
  if(TARGET hdf5::hdf5 AND NOT HDF5_USE_STATIC_LIBRARIES)
    target_link_libraries(orvane_hdf5 INTERFACE hdf5::hdf5)
  else()
    target_include_directories(orvane_hdf5 SYSTEM INTERFACE ${HDF5_INCLUDE_DIRS})
    target_link_libraries(orvane_hdf5 INTERFACE ${HDF5_C_LIBRARIES})
    target_compile_definitions(orvane_hdf5 INTERFACE ${HDF5_DEFINITIONS})
  endif()
endif()
