/*
 * Holds the fixed SQL and version numbers that give an empty SQLite file the layout of a GnuCash
 * book, and hands them out as read-only spans. It opens no database and runs nothing: a caller
 * walks the spans and executes the statements itself. Tables have to be created before the
 * indexes, which refer to four of their columns, and before the version rows, which need a table
 * to go into. The three lists depend on each other by name only, so a table renamed or added in
 * one must be followed through the others by hand.
 */
#include "export/gnucash_schema.h"

#include <array>

namespace zyn {

namespace {

// One complete statement per element: neighbouring literals join, and only the comma after a
// closing parenthesis ends a table. Drop one and two tables fuse into a single malformed
// statement, while the fixed size of 24 still compiles and leaves an empty last element. Column
// order matters, because rows inserted by "INSERT INTO table VALUES" are matched by position.
// There are no foreign keys and SQLite ignores lengths such as text(2048), so a split naming an
// absent transaction is accepted; the writer must keep references right. Amounts are fraction
// pairs: 12.34 can be stored as num 1234, denom 100.
constexpr std::array<std::string_view, 24> kTables = {
    "CREATE TABLE gnclock ( Hostname varchar(255), PID int )",
    "CREATE TABLE versions(table_name text(50) PRIMARY KEY NOT NULL"
    ", table_version integer NOT NULL)",
    "CREATE TABLE books(guid text(32) PRIMARY KEY NOT NULL"
    ", root_account_guid text(32) NOT NULL, root_template_guid text(32) NOT NULL)",
    "CREATE TABLE commodities(guid text(32) PRIMARY KEY NOT NULL"
    ", namespace text(2048) NOT NULL, mnemonic text(2048) NOT NULL"
    ", fullname text(2048), cusip text(2048), fraction integer NOT NULL"
    ", quote_flag integer NOT NULL, quote_source text(2048), quote_tz text(2048))",
    "CREATE TABLE accounts(guid text(32) PRIMARY KEY NOT NULL"
    ", name text(2048) NOT NULL, account_type text(2048) NOT NULL"
    ", commodity_guid text(32), commodity_scu integer NOT NULL"
    ", non_std_scu integer NOT NULL, parent_guid text(32), code text(2048)"
    ", description text(2048), hidden integer, placeholder integer)",
    "CREATE TABLE budgets(guid text(32) PRIMARY KEY NOT NULL"
    ", name text(2048) NOT NULL, description text(2048)"
    ", num_periods integer NOT NULL)",
    "CREATE TABLE budget_amounts(id integer PRIMARY KEY AUTOINCREMENT NOT NULL"
    ", budget_guid text(32) NOT NULL, account_guid text(32) NOT NULL"
    ", period_num integer NOT NULL, amount_num bigint NOT NULL"
    ", amount_denom bigint NOT NULL)",
    "CREATE TABLE prices(guid text(32) PRIMARY KEY NOT NULL"
    ", commodity_guid text(32) NOT NULL, currency_guid text(32) NOT NULL"
    ", date text(19) NOT NULL, source text(2048), type text(2048)"
    ", value_num bigint NOT NULL, value_denom bigint NOT NULL)",
    "CREATE TABLE transactions(guid text(32) PRIMARY KEY NOT NULL"
    ", currency_guid text(32) NOT NULL, num text(2048) NOT NULL, post_date text(19)"
    ", enter_date text(19), description text(2048))",
    "CREATE TABLE splits(guid text(32) PRIMARY KEY NOT NULL"
    ", tx_guid text(32) NOT NULL, account_guid text(32) NOT NULL"
    ", memo text(2048) NOT NULL, action text(2048) NOT NULL"
    ", reconcile_state text(1) NOT NULL, reconcile_date text(19)"
    ", value_num bigint NOT NULL, value_denom bigint NOT NULL"
    ", quantity_num bigint NOT NULL, quantity_denom bigint NOT NULL"
    ", lot_guid text(32))",
    "CREATE TABLE slots(id integer PRIMARY KEY AUTOINCREMENT NOT NULL"
    ", obj_guid text(32) NOT NULL, name text(4096) NOT NULL"
    ", slot_type integer NOT NULL, int64_val bigint, string_val text(4096)"
    ", double_val float8, timespec_val text(19), guid_val text(32)"
    ", numeric_val_num bigint, numeric_val_denom bigint, gdate_val text(8))",
    "CREATE TABLE recurrences(id integer PRIMARY KEY AUTOINCREMENT NOT NULL"
    ", obj_guid text(32) NOT NULL, recurrence_mult integer NOT NULL"
    ", recurrence_period_type text(2048) NOT NULL"
    ", recurrence_period_start text(8) NOT NULL"
    ", recurrence_weekend_adjust text(2048) NOT NULL)",
    "CREATE TABLE schedxactions(guid text(32) PRIMARY KEY NOT NULL, name text(2048)"
    ", enabled integer NOT NULL, start_date text(8), end_date text(8)"
    ", last_occur text(8), num_occur integer NOT NULL, rem_occur integer NOT NULL"
    ", auto_create integer NOT NULL, auto_notify integer NOT NULL"
    ", adv_creation integer NOT NULL, adv_notify integer NOT NULL"
    ", instance_count integer NOT NULL, template_act_guid text(32) NOT NULL)",
    "CREATE TABLE lots(guid text(32) PRIMARY KEY NOT NULL, account_guid text(32)"
    ", is_closed integer NOT NULL)",
    "CREATE TABLE billterms(guid text(32) PRIMARY KEY NOT NULL"
    ", name text(2048) NOT NULL, description text(2048) NOT NULL"
    ", refcount integer NOT NULL, invisible integer NOT NULL, parent text(32)"
    ", type text(2048) NOT NULL, duedays integer, discountdays integer"
    ", discount_num bigint, discount_denom bigint, cutoff integer)",
    "CREATE TABLE customers(guid text(32) PRIMARY KEY NOT NULL"
    ", name text(2048) NOT NULL, id text(2048) NOT NULL, notes text(2048) NOT NULL"
    ", active integer NOT NULL, discount_num bigint NOT NULL"
    ", discount_denom bigint NOT NULL, credit_num bigint NOT NULL"
    ", credit_denom bigint NOT NULL, currency text(32) NOT NULL"
    ", tax_override integer NOT NULL, addr_name text(1024), addr_addr1 text(1024)"
    ", addr_addr2 text(1024), addr_addr3 text(1024), addr_addr4 text(1024)"
    ", addr_phone text(128), addr_fax text(128), addr_email text(256)"
    ", shipaddr_name text(1024), shipaddr_addr1 text(1024), shipaddr_addr2 text(1024)"
    ", shipaddr_addr3 text(1024), shipaddr_addr4 text(1024), shipaddr_phone text(128)"
    ", shipaddr_fax text(128), shipaddr_email text(256), terms text(32)"
    ", tax_included integer, taxtable text(32))",
    "CREATE TABLE employees(guid text(32) PRIMARY KEY NOT NULL"
    ", username text(2048) NOT NULL, id text(2048) NOT NULL"
    ", language text(2048) NOT NULL, acl text(2048) NOT NULL, active integer NOT NULL"
    ", currency text(32) NOT NULL, ccard_guid text(32), workday_num bigint NOT NULL"
    ", workday_denom bigint NOT NULL, rate_num bigint NOT NULL"
    ", rate_denom bigint NOT NULL, addr_name text(1024), addr_addr1 text(1024)"
    ", addr_addr2 text(1024), addr_addr3 text(1024), addr_addr4 text(1024)"
    ", addr_phone text(128), addr_fax text(128), addr_email text(256))",
    "CREATE TABLE entries(guid text(32) PRIMARY KEY NOT NULL, date text(19) NOT NULL"
    ", date_entered text(19), description text(2048), action text(2048)"
    ", notes text(2048), quantity_num bigint, quantity_denom bigint, i_acct text(32)"
    ", i_price_num bigint, i_price_denom bigint, i_discount_num bigint"
    ", i_discount_denom bigint, invoice text(32), i_disc_type text(2048)"
    ", i_disc_how text(2048), i_taxable integer, i_taxincluded integer"
    ", i_taxtable text(32), b_acct text(32), b_price_num bigint, b_price_denom bigint"
    ", bill text(32), b_taxable integer, b_taxincluded integer, b_taxtable text(32)"
    ", b_paytype integer, billable integer, billto_type integer, billto_guid text(32)"
    ", order_guid text(32))",
    "CREATE TABLE invoices(guid text(32) PRIMARY KEY NOT NULL, id text(2048) NOT NULL"
    ", date_opened text(19), date_posted text(19), notes text(2048) NOT NULL"
    ", active integer NOT NULL, currency text(32) NOT NULL, owner_type integer"
    ", owner_guid text(32), terms text(32), billing_id text(2048), post_txn text(32)"
    ", post_lot text(32), post_acc text(32), billto_type integer"
    ", billto_guid text(32), charge_amt_num bigint, charge_amt_denom bigint)",
    "CREATE TABLE jobs(guid text(32) PRIMARY KEY NOT NULL, id text(2048) NOT NULL"
    ", name text(2048) NOT NULL, reference text(2048) NOT NULL"
    ", active integer NOT NULL, owner_type integer, owner_guid text(32))",
    "CREATE TABLE orders(guid text(32) PRIMARY KEY NOT NULL, id text(2048) NOT NULL"
    ", notes text(2048) NOT NULL, reference text(2048) NOT NULL"
    ", active integer NOT NULL, date_opened text(19) NOT NULL"
    ", date_closed text(19) NOT NULL, owner_type integer NOT NULL"
    ", owner_guid text(32) NOT NULL)",
    "CREATE TABLE taxtables(guid text(32) PRIMARY KEY NOT NULL"
    ", name text(50) NOT NULL, refcount bigint NOT NULL, invisible integer NOT NULL"
    ", parent text(32))",
    "CREATE TABLE taxtable_entries(id integer PRIMARY KEY AUTOINCREMENT NOT NULL"
    ", taxtable text(32) NOT NULL, account text(32) NOT NULL"
    ", amount_num bigint NOT NULL, amount_denom bigint NOT NULL"
    ", type integer NOT NULL)",
    "CREATE TABLE vendors(guid text(32) PRIMARY KEY NOT NULL"
    ", name text(2048) NOT NULL, id text(2048) NOT NULL, notes text(2048) NOT NULL"
    ", currency text(32) NOT NULL, active integer NOT NULL"
    ", tax_override integer NOT NULL, addr_name text(1024), addr_addr1 text(1024)"
    ", addr_addr2 text(1024), addr_addr3 text(1024), addr_addr4 text(1024)"
    ", addr_phone text(128), addr_fax text(128), addr_email text(256), terms text(32)"
    ", tax_inc text(2048), tax_table text(32))",
};

// None of these is UNIQUE, since values repeat: a transaction with two splits puts its guid twice
// into splits.tx_guid, and one object can own several slots. The guid columns declared PRIMARY KEY
// need no entry here, as SQLite indexes them by itself and refuses a duplicate. Created before the
// rows, an index is updated with each insert; created after them, it is built in one pass, with
// the same content either way.
constexpr std::array<std::string_view, 4> kIndexes = {
    "CREATE INDEX tx_post_date_index ON transactions(post_date)",
    "CREATE INDEX splits_tx_guid_index ON splits(tx_guid)",
    "CREATE INDEX splits_account_guid_index ON splits(account_guid)",
    "CREATE INDEX slots_guid_index ON slots(obj_guid)",
};

// The array's size is deduced from the entries, which is why each one spells out its type. Every
// table created above has a row except gnclock and versions themselves, so 24 tables give 22 rows,
// and the first two entries, which name no table, bring the count back to 24. Names must stay
// unique because table_name is the primary key of versions. A number describes the column layout
// of its table as GnuCash understands it, so it may not change apart from the matching CREATE
// TABLE statement.
constexpr std::array kVersions = {
    GnuCashTableVersion{"Gnucash", 4000013},
    GnuCashTableVersion{"Gnucash-Resave", 19920},
    GnuCashTableVersion{"books", 1},
    GnuCashTableVersion{"commodities", 1},
    GnuCashTableVersion{"accounts", 1},
    GnuCashTableVersion{"budgets", 1},
    GnuCashTableVersion{"budget_amounts", 1},
    GnuCashTableVersion{"prices", 3},
    GnuCashTableVersion{"transactions", 4},
    GnuCashTableVersion{"splits", 5},
    GnuCashTableVersion{"slots", 4},
    GnuCashTableVersion{"recurrences", 2},
    GnuCashTableVersion{"schedxactions", 1},
    GnuCashTableVersion{"lots", 2},
    GnuCashTableVersion{"billterms", 2},
    GnuCashTableVersion{"customers", 2},
    GnuCashTableVersion{"employees", 2},
    GnuCashTableVersion{"entries", 4},
    GnuCashTableVersion{"invoices", 4},
    GnuCashTableVersion{"jobs", 1},
    GnuCashTableVersion{"orders", 1},
    GnuCashTableVersion{"taxtables", 2},
    GnuCashTableVersion{"taxtable_entries", 3},
    GnuCashTableVersion{"vendors", 1},
};

}  // namespace

// The statements carry no IF NOT EXISTS, so they suit a file without these tables. On a second run
// the first one fails, and GnuCashDatabase then skips whatever it is given afterwards.
std::span<const std::string_view> gnucashTableStatements() {
    // The array converts to a span of pointer and length without copying. It has static storage,
    // as do the literals behind the views, so a caller may keep the span for as long as the
    // program runs.
    return kTables;
}

// To be run only after the table statements: SQLite refuses an index on a table that does not
// exist yet. Among themselves the four can run in any order.
std::span<const std::string_view> gnucashIndexStatements() {
    // The length comes from the array, so an index added there, with its size raised, reaches
    // callers without a change here.
    return kIndexes;
}

// Unlike the other two lists this is data, not SQL: each entry supplies the two values of one
// versions row, the name first and the number second, as that table's columns are ordered.
std::span<const GnuCashTableVersion> gnucashVersions() {
    // The elements are const through the span, so callers share this one list and cannot alter it
    // for each other.
    return kVersions;
}

}  // namespace zyn
