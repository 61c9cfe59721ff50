/*
 * Order book maintenance script.
 * Creates the tables, a reporting procedure and a nightly clean-up.
 */

use sales
go

if exists (select 1 from sysobjects where name = 'order_lines' and type = 'U')
    drop table order_lines
go

create table customers (
    customer_id   int          identity not null,
    name          varchar(80)  not null,
    email         varchar(120) null,
    country_code  char(2)      default 'FR' not null,
    credit_limit  numeric(12,2) default 1500.00,
    created_at    datetime     default getdate(),
    constraint pk_customers primary key clustered (customer_id)
)
go

create table order_lines (
    order_id      int not null,
    line_no       smallint not null,
    sku           varchar(20) not null,  -- stock keeping unit
    quantity      int check (quantity > 0),
    unit_price    money not null,
    primary key (order_id, line_no)
)
go

create index ix_lines_sku on order_lines (sku)
go

/* A procedure that reports totals per customer;
   @min_total filters out the small ones. */
create procedure report_totals
    @min_total  money = 0,
    @country    char(2) = null
as
begin
    declare @Integer int, @rows int
    select @Integer = 0

    select c.name,
           sum(l.quantity * l.unit_price) as total,
           count(*) as line_count
      from customers c
      join order_lines l on l.order_id = c.customer_id
     where (@country is null or c.country_code = @country)
       and c.name not like 'TEST%'
     group by c.name
    having sum(l.quantity * l.unit_price) >= @min_total
     order by total desc

    select @rows = @@rowcount
    if @@error != 0
    begin
        raiserror 20001 'report_totals failed'
        return -1
    end
    print 'It''s done: %1! rows', @rows
    return 0
end
go

-- Nightly clean-up: keeps ninety days of lines.
declare @cutoff datetime
select @cutoff = dateadd(dd, -90, getdate())

begin transaction
    delete order_lines
     where order_id in (select order_id from orders where placed_at < @cutoff)
    if @@error <> 0
        rollback transaction
    else
        commit transaction
go

update customers
   set credit_limit = credit_limit * 1.05,
       email = lower(email)
 where country_code in ('FR', 'BE', "CH")
   and credit_limit between 1000 and 1e4
go

insert into customers (name, email, country_code)
values ('O''Brien & Sons', 'info@obrien.example', 'IE')
go

select name, "quoted ""name""", #temp_id, a#b, $amount, `tick`
  from customers
 where name = 'a string that runs
over two lines'
   and id = 12-3
   and ratio = 3.14
   and range_code = 1..2
go

/* A commented-out grant, with an empty line inside.

grant select on customers to reporting */
exec report_totals @min_total = 250, @country = 'FR'
go
-- résumé des opérations: ünïcödé in a comment
select 'ünïcödé' as label, x <<= 2, y ||= z, a => b, c == d, e >> f, g ^= h, ~k, ?p, :q, {r}, [s]
