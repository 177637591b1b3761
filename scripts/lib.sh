# Shared by the scripts: package installation and the Wine environment.

# Installs the Debian packages given that are not installed yet; apt-get update
# runs once, and only when something is missing.
zyn_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        if [ -z "${ZYN_APT_UPDATED:-}" ]; then
            $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
            export ZYN_APT_UPDATED=1
        fi
        DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
    fi
}

# Packages that building and running zynexport need; the demo installs only these.
# GnuCash books are written through SQLite.
ZYN_BUILD_PACKAGES=(cmake make g++ libsqlite3-dev)
# Packages for the native build and its tests; clang-format checks the sources' format,
# Perl's Finance::QIF, ofx (ofxdump), hledger, ledger, beancount and Skrooge's
# skroogeconvert (run without a display) read the exports; GnuCash's Python bindings
# (with their SQLite driver) open the GnuCash books; tzdata gives the time zones the
# OFX and GnuCash tests export and read in; strace delivers a signal at a chosen system
# call.
ZYN_NATIVE_PACKAGES=("${ZYN_BUILD_PACKAGES[@]}" googletest libgtest-dev python3 perl
    libfinance-qif-perl clang-format ofx hledger ledger beancount skrooge python3-gnucash
    libdbd-sqlite3 tzdata strace)
# Packages for the Windows build, Wine and the tests in a real X window.
ZYN_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine wine64 fonts-wine xvfb xdotool x11-utils imagemagick)
# Packages that building the release packages needs: CPack's Debian package needs
# dpkg-shlibdeps (dpkg-dev) and file; gzip compresses the manual page and changelog.
ZYN_PACKAGE_PACKAGES=(dpkg-dev file gzip)
# Packages for the packages' checks: lintian judges the Debian package, the checks
# render the manual page, load the bash completion and list the zip.
ZYN_PACKAGE_CHECK_PACKAGES=(lintian man-db bash-completion unzip)
# Packages for the page: Emscripten builds it (its optimiser runs on Node.js), the core's
# tests run under Node.js, and Selenium drives it in headless Chromium.
ZYN_WEB_PACKAGES=(emscripten nodejs chromium chromium-driver python3-selenium)
# Packages for the fuzzers (clang; its libFuzzer runtime follows, see
# zyn_install_fuzz_packages) and the benchmark.
ZYN_FUZZ_PACKAGES=(clang)
ZYN_BENCH_PACKAGES=(libbenchmark-dev)

# Installs clang, then the runtime package of the clang installed: its name carries
# clang's major version, which differs between releases of the system.
zyn_install_fuzz_packages() {
    zyn_install_packages "${ZYN_FUZZ_PACKAGES[@]}"
    local major
    major="$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)"
    if [ -z "$major" ]; then
        echo "Cannot tell the version of clang" >&2
        return 1
    fi
    zyn_install_packages "libclang-rt-$major-dev"
}

# Checks the C++ sources against the project's .clang-format; lists each file that
# differs.
zyn_check_format() {
    local root="$1"
    find "$root/src" "$root/tests" "$root/fuzz" "$root/bench" "$root/samples" \
        \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
        xargs -0 clang-format --dry-run -Werror
}

# A private Wine prefix inside the build folder, created once and reused.
zyn_wine_env() {
    local root="$1"
    export WINEPREFIX="$root/build/wineprefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEARCH=win64
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Creating the Wine prefix in $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1 || wine wineboot --init >/dev/null 2>&1 || true
        wineserver -w || true
    fi
    # Debian's Wine does not find its own fonts; the prefix gets copies. Marlett draws
    # the caption buttons. The bitmap fonts matter as much: the prefix's registry names
    # sserife.fon as "MS Sans Serif", the dialogs' font; without the file Wine draws
    # them in Liberation Sans, whose labels come out a pixel or two wider than their
    # rectangles (sized in units of the font's average width), so the last word of
    # "Decimal Symbol:" or "ZYN Databases' Location:" wraps out of sight.
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ] && [ ! -f "$fonts/sserife.fon" ]; then
        cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$fonts/" 2>/dev/null || true
    fi
}

# Keeps one wineserver and Wine's own services running for a batch of Windows
# programs. The services are started here, away from any test's output pipes:
# started by the first program under ctest, they would inherit its pipe and hold
# it open after the program ends. zyn_end_processes ends them.
zyn_wine_start() {
    ZYN_WINE_STARTED=1
    wineserver -p 2>/dev/null || true
    wine wineboot </dev/null >/dev/null 2>&1 || true
}

# Starts a virtual X display and exports DISPLAY. Xvfb itself takes a display
# number no other X server holds and reports it, so scripts run at the same time
# never share one. zyn_end_processes ends it.
zyn_start_xvfb() {
    local number_file
    number_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" \
        >/dev/null 2>&1 &
    ZYN_XVFB_PID=$!
    local waited=0
    until grep -q '^[0-9][0-9]*$' "$number_file"; do
        if ! kill -0 "$ZYN_XVFB_PID" 2>/dev/null || [ "$waited" -ge 300 ]; then
            echo "Xvfb did not start" >&2
            rm -f "$number_file"
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    export DISPLAY=":$(cat "$number_file")"
    rm -f "$number_file"
}

# Ends what zyn_wine_start and zyn_start_xvfb started when the script ends,
# however it ends: a script stopped by Ctrl-C or kill exits through its EXIT trap.
zyn_end_processes_on_exit() {
    trap zyn_end_processes EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# Ends what zyn_wine_start and zyn_start_xvfb started: the prefix's wineserver and
# with it every Wine process of the prefix (Wine's services too), then the X
# server.
zyn_end_processes() {
    if [ -n "${ZYN_WINE_STARTED:-}" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        ZYN_WINE_STARTED=
    fi
    if [ -n "${ZYN_XVFB_PID:-}" ]; then
        kill "$ZYN_XVFB_PID" 2>/dev/null || true
        wait "$ZYN_XVFB_PID" 2>/dev/null || true
        ZYN_XVFB_PID=
    fi
}

# Stages of a long script. Each stage runs to its end whatever became of the ones
# before it; zyn_stage_report prints one line per stage and fails when any failed.
ZYN_STAGE_NAMES=()
ZYN_STAGE_RESULTS=()
ZYN_STAGE_SECONDS=()

zyn_stage_record() {
    ZYN_STAGE_NAMES+=("$1")
    ZYN_STAGE_RESULTS+=("$2")
    ZYN_STAGE_SECONDS+=("$3")
}

# Runs "$@" as the stage NAME, with errexit inside it: a subshell in the condition of
# an if would run with errexit switched off, so the status is taken afterwards.
zyn_stage() {
    local name="$1"
    shift
    echo "== $name"
    local start=$SECONDS status
    set +e
    (
        set -e
        "$@"
    )
    status=$?
    set -e
    local result=passed
    [ "$status" -eq 0 ] || result=failed
    echo "== $name: $result ($((SECONDS - start)) s)"
    zyn_stage_record "$name" "$result" "$((SECONDS - start))"
    return 0
}

# Records the stage NAME as skipped, with the reason.
zyn_stage_skip() {
    echo "== $1: skipped ($2)"
    zyn_stage_record "$1 ($2)" skipped 0
}

# True when the stage NAME ran and passed.
zyn_stage_passed() {
    local i
    for i in "${!ZYN_STAGE_NAMES[@]}"; do
        if [ "${ZYN_STAGE_NAMES[$i]}" = "$1" ]; then
            [ "${ZYN_STAGE_RESULTS[$i]}" = passed ]
            return
        fi
    done
    return 1
}

zyn_stage_report() {
    local i passed=0 failed=0 skipped=0
    echo
    echo "== stages"
    for i in "${!ZYN_STAGE_NAMES[@]}"; do
        printf '%-8s %6s s  %s\n' "${ZYN_STAGE_RESULTS[$i]}" "${ZYN_STAGE_SECONDS[$i]}" \
            "${ZYN_STAGE_NAMES[$i]}"
        case "${ZYN_STAGE_RESULTS[$i]}" in
            passed) passed=$((passed + 1)) ;;
            failed) failed=$((failed + 1)) ;;
            *) skipped=$((skipped + 1)) ;;
        esac
    done
    echo "stages: $passed passed, $failed failed, $skipped skipped"
    [ "$failed" -eq 0 ]
}
