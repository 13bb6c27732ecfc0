# Run by CPack once it has installed the files to pack into its staging
# folder: gives every file and folder of an RPM or a tarball the time that
# SOURCE_DATE_EPOCH names. A tarball keeps the times it finds, and rpm only
# brings later times back to it,
# so a file older than the last commit, say one that a pull left alone,
# would otherwise keep its own time and change the package's bytes.
if(CPACK_GENERATOR MATCHES "^(RPM|TGZ)$" AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
