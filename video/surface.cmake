target_sources(tavrix_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/VideoOutput.cpp)
