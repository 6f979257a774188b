# The test command's legs, timed: sourced by the scripts that run them.
#
#   leg NAME COMMAND...   runs the command, prints "== NAME" before it and
#                         "== NAME: N s" after it on standard error (", failed
#                         (STATUS)" added when it failed), and returns its
#                         status. Where TAVRIX_LEG_TIMES names a file, the
#                         line goes there too, for the summary.
#   leg_summary           prints the lines collected there, under a heading.
leg() {
  local name=$1 start=$SECONDS status=0 line
  shift
  echo "== $name" >&2
  "$@" || status=$?
  line="== $name: $((SECONDS - start)) s$([ $status -eq 0 ] || echo ", failed ($status)")"
  echo "$line" >&2
  [ -z "${TAVRIX_LEG_TIMES:-}" ] || echo "$line" >>"$TAVRIX_LEG_TIMES"
  return $status
}

leg_summary() {
  [ -n "${TAVRIX_LEG_TIMES:-}" ] && [ -f "$TAVRIX_LEG_TIMES" ] || return 0
  echo "== Each leg's time" >&2
  cat "$TAVRIX_LEG_TIMES" >&2
}

# lintian's options for every package the legs check, on either release:
# any error, warning or informational tag fails. One tag is left out,
# newer-standards-version, which says only that the lintian running is
# older than the Standards-Version the package follows: the package follows
# Debian 13's (4.7.2), which Debian 12's lintian (it knows 4.6.2) does not
# know yet.
tavrix_lintian_options=(--display-info --pedantic --fail-on error,warning,info --suppress-tags newer-standards-version)
