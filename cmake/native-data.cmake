# The data files of a cross build, made on the build machine: tools/ is built as a project of its
# own with the build machine's compiler (ExternalProject), and its make_data writes the picture and
# the music into DEMO_DATA_DIR. They are the same bytes as a Linux build's: the generator is the
# same code, built the same way (the floating-point flags of the top-level project included). Its
# make_icon makes the programs' icon, DEMO_ICON_FILE, from the picture.
#
# The target demo_data stands for the files, as tools/CMakeLists.txt's does in a native build.
include(ExternalProject)

ExternalProject_Add(demo_native_tools
  SOURCE_DIR "${PROJECT_SOURCE_DIR}/tools"
  BINARY_DIR "${CMAKE_BINARY_DIR}/native-tools"
  PREFIX "${CMAKE_BINARY_DIR}/native-tools-prefix"
  # The build machine's own compilers and libraries: none of the toolchain file's settings.
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_CXX_FLAGS=-ffp-contract=off -fno-fast-math"
    "-DDEMO_DATA_DIR=${DEMO_DATA_DIR}"
    "-DDEMO_ICON_FILE=${DEMO_ICON_FILE}"
  # make_data runs as part of the tools' own build (their demo_data target).
  INSTALL_COMMAND ""
  BUILD_ALWAYS TRUE  # the tools' build decides what is out of date
  BUILD_BYPRODUCTS "${DEMO_DATA_DIR}/Devil-goat.png" "${DEMO_DATA_DIR}/organ.ogg" "${DEMO_ICON_FILE}"
)
add_custom_target(demo_data DEPENDS demo_native_tools)
