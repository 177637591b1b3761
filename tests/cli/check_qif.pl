#!/usr/bin/perl
# Reads the QIF that zynexport writes from the sample backup with Finance::QIF and
# compares every entry with the CSV written in the same run (one row per entry, in
# the same order) and the account list with the program's listing.
#
# Usage: check_qif.pl PROGRAM SAMPLE_FOLDER [EMULATOR...]
use strict;
use warnings;
use File::Temp qw(tempdir);
use Finance::QIF;

my ($program, $sample, @emulator) = @ARGV;
my $folder = tempdir(CLEANUP => 1);
my ($csvPath, $qifPath) = ("$folder/sample.csv", "$folder/sample.qif");
my $failures = 0;

sub fail {
    print "@_\n";
    $failures++;
}

sub check {
    my ($what, $got, $expected) = @_;
    $got = '(none)' unless defined $got;
    fail("$what: got '$got', expected '$expected'") if $got ne $expected;
}

# The listing gives the accounts, the unfiled label and the number of opening balances.
my $listing = `@emulator "$program" -l "$sample" --list`;
die "the listing failed\n" if $? != 0;
$listing =~ s/\r\n/\n/g;
my (@accounts, %limits, $unfiledLabel, $openingCount);
for my $line (split /\n/, $listing) {
    if ($line =~ /^  \d+\. (.*) \((.*)\), credit limit (.*)$/) {
        push @accounts, $1;
        $limits{$1} = $3 unless exists $limits{$1};
    }
    $unfiledLabel = $1 if $line =~ /^Unfiled account: (.*)$/;
    $openingCount = $1 if $line =~ /^Opening balances: (\d+)$/;
}
die "no accounts in the listing\n" unless @accounts && defined $unfiledLabel;
my %types = map { $_ => 'Bank' } @accounts, $unfiledLabel;
$types{'Visa'} = 'CCard';
die "the sample has no account Visa\n" unless grep { $_ eq 'Visa' } @accounts;

system(@emulator, $program, '-l', $sample, '-b', '-t', 'Visa', 'ccard', '-o', $csvPath, '-q',
       $qifPath) == 0 or die "the export failed\n";

# Every field is quoted; a quote inside a field is doubled.
open(my $csv, '<:raw', $csvPath) or die "$csvPath: $!\n";
my @rows;
while (my $line = <$csv>) {
    $line =~ s/\r\n\z// or fail("CSV line without CR LF: $line");
    my @fields = map { s/""/"/gr } ($line =~ /"((?:[^"]|"")*)"(?:,|\z)/g);
    fail("CSV row with " . scalar(@fields) . " fields") if @fields != 17;
    push @rows, \@fields;
}
close $csv;

# Any warning of the parser (an unknown header or field) is a failure.
local $SIG{__WARN__} = sub { fail("Finance::QIF: $_[0]") };
my $qif = Finance::QIF->new(file => [$qifPath, '<:raw'], record_separator => "\r\n");

# The account list: every account, then the unfiled account, with their types.
for my $name (@accounts, $unfiledLabel) {
    my $record = $qif->next or die "the QIF ends inside the account list\n";
    check('list header', $record->{header}, 'Account');
    check('list name', $record->{name}, $name);
    check("type of $name", $record->{type}, $types{$name});
    my $limit = $types{$name} eq 'CCard' && $name ne $unfiledLabel ? $limits{$name} : undef;
    if (defined $limit && $limit != 0) {
        check("limit of $name", $record->{limit} + 0, $limit + 0);
    } else {
        check("limit of $name", $record->{limit}, '(none)');
    }
}

my $previousAccount = '';
my $rowNumber = 0;
for my $row (@rows) {
    $rowNumber++;
    my $isOpening = $rowNumber <= $openingCount;
    my $account = $row->[2];
    # Entries without an account stand under the unfiled account's label.
    $account = $unfiledLabel if !grep({ $_ eq $account } @accounts) && $account ne '???';
    if ($isOpening || $account ne $previousAccount) {
        my $header = $qif->next or die "the QIF ends before row $rowNumber\n";
        check("row $rowNumber account header", $header->{header}, 'Account');
        check("row $rowNumber account", $header->{name}, $account);
        check("row $rowNumber account type", $header->{type}, $types{$account} // 'Bank');
    }
    $previousAccount = $account unless $isOpening;
    my $entry = $qif->next or die "the QIF ends before row $rowNumber\n";
    my $type = $types{$account} // 'Bank';
    check("row $rowNumber header", $entry->{header}, "Type:$type");
    check("row $rowNumber date", $entry->{date}, $row->[0]);
    my $amount = ($row->[4] eq 'Debit' ? '-' : '') . $row->[8];
    check("row $rowNumber amount", $entry->{transaction}, $amount);
    check("row $rowNumber payee", $entry->{payee}, $row->[3]);
    check("row $rowNumber memo", $entry->{memo}, $row->[16]);
    check("row $rowNumber number", $entry->{number}, $row->[10] eq '' ? '(none)' : $row->[10]);
    # A transfer to another account of the list names it in Quicken's transfer form.
    my $other = $row->[12];
    my $transfer = !$isOpening && $other ne $row->[2] && grep({ $_ eq $other } @accounts);
    check("row $rowNumber category", $entry->{category},
          $isOpening ? "[$account]" : $transfer ? "[$other]" : $row->[11]);
    my $status = $row->[15] ne '' ? 'X' : $row->[14] ne '' ? '*' : '(none)';
    check("row $rowNumber cleared status", $entry->{status}, $status);
}
fail('entries after the last CSV row') if $qif->next;
$qif->close;

printf "%d accounts and %d entries checked\n", scalar(@accounts) + 1, scalar(@rows);
exit($failures ? 1 : 0);
