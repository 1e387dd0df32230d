# The XML progress file, checked with libxml2 (only fuzz targets link it).
find_package(LibXml2 REQUIRED)
gcv_add_fuzz_target(progress_xml SOURCES fuzz/progress_xml_fuzz.cpp DEPS runtime LibXml2::LibXml2)
