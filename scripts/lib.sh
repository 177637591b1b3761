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

# Packages for the native build and its tests; clang-format checks the sources' format,
# ofx (ofxdump) and hledger read the exports; tzdata gives the time zones the OFX test
# exports and reads in.
ZYN_NATIVE_PACKAGES=(cmake make g++ googletest libgtest-dev python3 perl libfinance-qif-perl
    clang-format ofx hledger tzdata)
# Packages for the Windows build, Wine and the tests in a real X window.
ZYN_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine wine64 fonts-wine xvfb xdotool x11-utils imagemagick)
# Packages for the release packages and their checks: CPack's Debian package needs
# dpkg-shlibdeps (dpkg-dev) and file; the checks render the manual page, load the
# bash completion and list the zip.
ZYN_PACKAGE_PACKAGES=(dpkg-dev file gzip man-db bash-completion zip unzip)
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
# it open after the program ends.
zyn_wine_start() {
    wineserver -p 2>/dev/null || true
    wine wineboot </dev/null >/dev/null 2>&1 || true
}
