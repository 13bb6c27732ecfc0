# Run as the Windows build ends: copies FILES, the WiX source first, into
# the folder STAGE, makes the MSI OUTPUT from them with wixl, then writes
# its summary: the title, the author, the platform and a package code.
# With SOURCE_DATE_EPOCH set, the copies take that time, both tools run
# under it, frozen (libfaketime), and the package code is derived from the
# version and that time, so that two builds of one commit are the same
# bytes and a build of another commit has a code of its own.
set(clock)
set(package_code)
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  file(GLOB faketime_library /usr/lib/*/faketime/libfaketime.so.1)
  if(NOT faketime_library)
    message(FATAL_ERROR "A reproducible MSI is made under a fixed clock, which needs libfaketime: "
                        "apt-get install libfaketime")
  endif()
  list(GET faketime_library 0 faketime_library)
  string(TIMESTAMP now "%Y-%m-%d %H:%M:%S" UTC) # SOURCE_DATE_EPOCH's time
  set(clock env LD_PRELOAD=${faketime_library} "FAKETIME=${now}" TZ=UTC)
  string(UUID package_code NAMESPACE ${NAMESPACE} NAME "package ${VERSION} $ENV{SOURCE_DATE_EPOCH}"
         TYPE SHA1 UPPER)
  set(package_code "{${package_code}}")
endif()
file(REMOVE_RECURSE ${STAGE})
file(COPY ${FILES} DESTINATION ${STAGE})
if(clock)
  execute_process(COMMAND find ${STAGE} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
list(GET FILES 0 source)
get_filename_component(source ${source} NAME)
# wixl looks for the files in its working folder first.
execute_process(COMMAND ${clock} ${WIXL} --arch x64 -o ${OUTPUT} ${source} WORKING_DIRECTORY ${STAGE}
                COMMAND_ERROR_IS_FATAL ANY)
if(package_code)
  execute_process(COMMAND ${clock} ${MSIBUILD} ${OUTPUT} -s ${TITLE} ${AUTHOR} "x64;1033" ${package_code}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
