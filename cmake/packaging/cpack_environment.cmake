# cpack reads this before each generator (CPACK_PROJECT_CONFIG_FILE).
# SOURCE_DATE_EPOCH, the same the build used, for cpack itself (the times
# in the Debian package's archives, no time in their gzip headers) and for
# what it runs: strip writes a PE time stamp of its own into tavrin.exe.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_TAVRIN_SOURCE_DATE_EPOCH})
